// The tray's pictures as the program's resources carry them: each at every size the
// notification area asks for from 100 % to 300 %, 32-bit; the three still images and the
// animation's seven frames each different from one another.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace orv::test {
namespace {

struct IcoImage {
    int size = 0;
    int bits = 0;
    std::string bytes;
};

uint32_t Le(const std::string& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b.at(at + static_cast<size_t>(i)));
    return v;
}

std::vector<IcoImage> ReadIco(const std::string& path) {
    const std::string b = ReadFile(path);
    std::vector<IcoImage> out;
    if (b.size() < 6 || Le(b, 0, 2) != 0 || Le(b, 2, 2) != 1) return out;
    const uint32_t count = Le(b, 4, 2);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t e = 6 + 16 * i;
        IcoImage img;
        img.size = b.at(e) ? static_cast<unsigned char>(b.at(e)) : 256;
        img.bits = static_cast<int>(Le(b, e + 6, 2));
        img.bytes = b.substr(Le(b, e + 12, 4), Le(b, e + 8, 4));
        out.push_back(img);
    }
    return out;
}

TEST(TrayPictures, EveryPictureComesAtEverySizeAndTheFramesDiffer) {
    std::vector<std::string> names{"tray-automatic", "tray-manual", "tray-failure"};
    for (int i = 0; i < 7; ++i)
        names.push_back("tray-frame" + std::to_string(i));
    std::set<std::string> statics, frames;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::vector<IcoImage> images = ReadIco(SourcePath("res/icons/" + name + ".ico"));
        std::vector<int> sizes;
        for (const IcoImage& img : images) {
            sizes.push_back(img.size);
            EXPECT_EQ(img.bits, 32);
            // A bitmap header, the pixels and the mask: nothing cut short.
            EXPECT_EQ(img.bytes.size(),
                      40u + 4u * img.size * img.size + ((img.size + 31) / 32) * 4u * img.size);
        }
        EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48}));
        if (!images.empty())
            (name.find("frame") != std::string::npos ? frames : statics).insert(images[0].bytes);
    }
    // The first frame may be the automatic image itself: the animation starts from it.
    EXPECT_EQ(statics.size(), 3u) << "two of the mode and failure images are the same";
    EXPECT_EQ(frames.size(), 7u) << "two frames are the same";
}

} // namespace
} // namespace orv::test
