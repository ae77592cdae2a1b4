// Errors raised when an engine object the game wraps can't be made. They are values with a
// message cut to 254 characters, derived from std::exception so the top-level handler of a frame
// logs any of them with its message.
#pragma once

#include <cstring>
#include <exception>
#include <string>

class KError : public std::exception {
public:
    static constexpr size_t kMessageSize = 255;  // 254 characters and the terminator

    explicit KError(const std::string& message = "") {
        std::strncpy(message_, message.c_str(), kMessageSize - 1);
        message_[kMessageSize - 1] = '\0';
    }
    const char* what() const noexcept override { return message_; }
    const char* Message() const noexcept { return message_; }

private:
    char message_[kMessageSize] = {};
};

class ORB_ActError : public KError {
    using KError::KError;
};
class ORB_ActCreationError : public ORB_ActError {
public:
    ORB_ActCreationError() : ORB_ActError("ne poshlo") {}
};

class ORB_SpriteError : public KError {
    using KError::KError;
};
class ORB_SpriteCreationError : public ORB_SpriteError {
public:
    // An empty name stands for a sprite without texture.
    explicit ORB_SpriteCreationError(const std::string& spriteName)
        : ORB_SpriteError(spriteName.empty() ? "unnamed sprite" : spriteName) {}
};

class KWindowError : public KError {
    using KError::KError;
};
class KWindowCreationError : public KWindowError {
public:
    explicit KWindowCreationError(const std::string& resourceName) : KWindowError(resourceName) {}
};
