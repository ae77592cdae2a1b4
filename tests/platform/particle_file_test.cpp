/*
 * Checks how particle descriptions are read, from a string and from a file. The parser and the
 * loader both answer with a bool and fill a ParticleInfo and an error string, so success cases
 * assert the bool first and print the error. Failure cases look for a part of the message, and the
 * parser's also check that the caller's ParticleInfo is left untouched. The loader case writes
 * real files into a fresh test folder and expects their paths in the messages.
 */
#include "platform/particle_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "tests/support/engine_data.h"

namespace {

constexpr const char* kMinimal = "emission = 10\nparticle_life = 0.5 1\n";

TEST(ParticleFile, ReadsEveryKeyInItsUnits) {
    // The emission and direction lines show that blanks around the equals sign and a trailing #
    // remark don't reach the value.
    const char* text = R"(# every key, with comments
emission         = 120      # per second
lifetime         = 2.5
particle_life    = 0.25 0.75
direction        = 90
spread           = 180
relative         = 1
speed            = -10 +40
gravity          = 5 6
radial_accel     = -7 8
tangential_accel = 9 10
size             = 1.5 0.25 0.5
spin             = -2 3
color_start      = 255 0 51 102
color_end        = 0 255 255 0
color_variation  = 0.25
alpha_variation  = 1
blend            = alpha
)";
    ParticleInfo info;
    std::string error;
    ASSERT_TRUE(ParticleInfo_Parse(text, info, error)) << error;
    EXPECT_EQ(info.emission, 120);
    EXPECT_FLOAT_EQ(info.lifetime, 2.5f);
    EXPECT_FLOAT_EQ(info.particleLifeMin, 0.25f);
    EXPECT_FLOAT_EQ(info.particleLifeMax, 0.75f);
    // Angles are written in degrees and kept in radians: 90 becomes π/2 and 180 becomes π.
    EXPECT_NEAR(info.direction, M_PI / 2, 1e-5);
    EXPECT_NEAR(info.spread, M_PI, 1e-5);
    EXPECT_TRUE(info.relative);
    EXPECT_FLOAT_EQ(info.speedMin, -10);
    // The text says +40, so an explicit plus sign has to be accepted.
    EXPECT_FLOAT_EQ(info.speedMax, 40);
    EXPECT_FLOAT_EQ(info.gravityMax, 6);
    EXPECT_FLOAT_EQ(info.radialAccelMin, -7);
    EXPECT_FLOAT_EQ(info.tangentialAccelMax, 10);
    EXPECT_FLOAT_EQ(info.sizeStart, 1.5f);
    EXPECT_FLOAT_EQ(info.sizeEnd, 0.25f);
    EXPECT_FLOAT_EQ(info.sizeVariation, 0.5f);
    EXPECT_FLOAT_EQ(info.spinStart, -2);
    // The 3 in "spin = -2 3" is not the variation. That would be a third value, and left out it
    // reads as 0.
    EXPECT_FLOAT_EQ(info.spinVariation, 0);
    EXPECT_FLOAT_EQ(info.colorStart.r, 1);
    EXPECT_FLOAT_EQ(info.colorStart.g, 0);
    // Colour channels are divided by 255: 51 / 255 = 0.2 and 102 / 255 = 0.4. The two variation
    // keys are taken as written.
    EXPECT_FLOAT_EQ(info.colorStart.b, 0.2f);
    EXPECT_FLOAT_EQ(info.colorStart.a, 0.4f);
    EXPECT_FLOAT_EQ(info.colorEnd.a, 0);
    EXPECT_FLOAT_EQ(info.colorVariation, 0.25f);
    EXPECT_FLOAT_EQ(info.alphaVariation, 1);
    EXPECT_EQ(info.blend, BLEND_COLORMUL | BLEND_ALPHABLEND);
}

TEST(ParticleFile, UnnamedKeysTakeTheirDefaults) {
    ParticleInfo info;
    std::string error;
    ASSERT_TRUE(ParticleInfo_Parse(kMinimal, info, error)) << error;
    EXPECT_FLOAT_EQ(info.lifetime, -1) << "endless";
    EXPECT_FLOAT_EQ(info.sizeStart, 1);
    EXPECT_FLOAT_EQ(info.colorEnd.a, 1);
    EXPECT_EQ(info.blend, BLEND_COLORMUL | BLEND_ALPHAADD) << "additive";
}

TEST(ParticleFile, BrokenTextIsRejectedWithItsLine) {
    struct Case {
        // A std::string, because one case holds a zero byte. Its length of 13 counts the zero
        // after twelve visible characters; cut off at the zero, the line would be an ordinary
        // repeated emission and give another error. The overlong comment line has 202 characters,
        // two over the limit, so comments count towards it too.
        std::string text;
        std::string error;  // a part of the message
    } cases[] = {
        {"emission = 10\n", "\"particle_life\" is missing"},
        {"particle_life = 1 1\n", "\"emission\" is missing"},
        {"emission 10\nparticle_life = 1 1\n", "line 1: expected \"key = values\""},
        {std::string(kMinimal) + "emision = 3\n", "line 3: unknown key \"emision\""},
        {std::string(kMinimal) + "emission = 11\n", "line 3: \"emission\" is given twice"},
        {"emission = 10 20\nparticle_life = 1 1\n", "line 1: emission takes 1 values"},
        {"emission = \nparticle_life = 1 1\n", "line 1: emission takes 1 values"},
        {std::string(kMinimal) + "size = 1\n", "line 3: size takes 2 or 3 values"},
        {std::string(kMinimal) + "color_start = 1 2 3\n", "line 3: color_start takes 4 values"},
        {"emission = ten\nparticle_life = 1 1\n", "line 1: emission: \"ten\" is not a number"},
        {"emission = 1e999\nparticle_life = 1 1\n", "is not a number"},
        {"emission = nan\nparticle_life = 1 1\n", "is not a number"},
        {"emission = 0x10\nparticle_life = 1 1\n", "is not a number"},
        {"emission = 10001\nparticle_life = 1 1\n", "line 1: emission: 10001 is outside 0..10000"},
        {"emission = -1\nparticle_life = 1 1\n", "outside"},
        {std::string(kMinimal) + "color_end = 0 0 0 256\n", "line 3: color_end: 256 is outside 0..255"},
        {std::string(kMinimal) + "size = 1 1 1.5\n", "line 3: size: 1.5 is outside 0..1"},
        {std::string(kMinimal) + "spread = 400\n", "outside 0..360"},
        {std::string(kMinimal) + "lifetime = -2\n", "outside -1..3600"},
        {std::string(kMinimal) + "blend = multiply\n", "line 3: blend is \"additive\" or \"alpha\""},
        {"emission = 1\nparticle_life = 0 1\n", "particle_life: the minimum must be above 0"},
        {"emission = 1\nparticle_life = 2 1\n", "particle_life: the minimum is above the maximum"},
        {std::string(kMinimal) + "speed = 5 1\n", "speed: the minimum is above the maximum"},
        {std::string(kMinimal) + "# " + std::string(kParticleLineLimit, 'x') + "\n", "line 3: longer than 200"},
        {std::string(kMinimal) + std::string("emission = 1\0", 13) + "\n", "line 3: not text"},
        {std::string(kMinimal) + std::string(kParticleFileLimit, '\n'), "larger than 16384 bytes"},
    };
    for (const auto& c : cases) {
        ParticleInfo info;
        // No case text contains 77, so a parser that stored fields while reading is caught. In the
        // first case it would have written 10 before finding particle_life missing.
        info.emission = 77;
        std::string error;
        EXPECT_FALSE(ParticleInfo_Parse(c.text, info, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << "got \"" << error << "\" for:\n" << c.text;
        EXPECT_EQ(info.emission, 77) << "a rejected file leaves the description as it was";
    }
}

TEST(ParticleFile, LoadReadsTheFileAndNamesItInErrors) {
    std::string dir = MakeTestFolder("psi");
    ASSERT_FALSE(dir.empty());
    // Each temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(dir + "/good.psi") << "# crlf line ends\r\nemission = 5\r\nparticle_life = 1 2\r\n";
    std::ofstream(dir + "/bad.psi") << "emission = 5\n";
    // A valid beginning followed by one huge comment line. The message must be about the size of
    // the file, not about the length of that line.
    std::ofstream(dir + "/big.psi") << kMinimal << std::string(kParticleFileLimit, '#');

    ParticleInfo info;
    std::string error;
    ASSERT_TRUE(ParticleInfo_Load(dir + "/good.psi", info, error)) << error;
    EXPECT_EQ(info.emission, 5);
    EXPECT_FLOAT_EQ(info.particleLifeMax, 2);

    EXPECT_FALSE(ParticleInfo_Load(dir + "/bad.psi", info, error));
    // A missing key belongs to no line, so the message has only the path in front.
    EXPECT_EQ(error, dir + "/bad.psi: \"particle_life\" is missing");
    EXPECT_FALSE(ParticleInfo_Load(dir + "/big.psi", info, error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    EXPECT_FALSE(ParticleInfo_Load(dir + "/none.psi", info, error));
    EXPECT_EQ(error, "can't open " + dir + "/none.psi");
}

}  // namespace
