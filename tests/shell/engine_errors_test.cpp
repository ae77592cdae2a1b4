/*
 * Checks that engine errors carry their text, cut to 254 characters, and can be caught through
 * their base classes. Two of them have a fixed text when the name is empty or absent.
 */
#include "shell/engine_errors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EngineErrors, MessagesAreCutAndKindsCatchable) {
    std::string longName(300, 's');
    try {
        throw ORB_SpriteCreationError(longName);
    } catch (const ORB_SpriteError& e) {
        EXPECT_EQ(std::string(e.what()), longName.substr(0, 254));
    }
    EXPECT_STREQ(ORB_SpriteCreationError("").what(), "unnamed sprite");
    EXPECT_STREQ(ORB_ActCreationError().what(), "ne poshlo");
    try {
        throw KWindowCreationError("WINDOW_BIG");
    } catch (const KError& e) {
        EXPECT_STREQ(e.Message(), "WINDOW_BIG");
    }
    try {
        throw ORB_ActCreationError();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "ne poshlo");
    }
}

TEST(EngineErrors, AMessageKeepsAtMost254CharactersAndSurvivesACopy) {
    // One length below the limit, one at it and one above: 255 characters come back as 254.
    for (size_t length : {253u, 254u, 255u}) {
        KWindowCreationError original(std::string(length, 'w'));
        KWindowCreationError copy = original;
        EXPECT_EQ(std::string(copy.what()).size(), std::min<size_t>(length, 254)) << length;
    }
}

}  // namespace
