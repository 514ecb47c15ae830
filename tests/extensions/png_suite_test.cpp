// pxlLoadImage against the PNG test suite in tests/data/png: every primary
// image gives the pixels of its reference decode, every corrupt file is
// refused with a reason naming it, and every other file loads.
#include <gtest/gtest.h>
#include <zentil.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using zt::OwnedBitmap;

std::vector<std::string> suiteFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(ZENTIL_TEST_PNG_DIR) + "/" + folder, ec))
    if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string suitePath(const std::string& folder, const std::string& name) {
  return std::string(ZENTIL_TEST_PNG_DIR) + "/" + folder + "/" + name;
}

// The references are plain 8-bit RGBA files without interlacing or tRNS,
// read by the same call: the reading of that one format is held to the
// tests' own writer elsewhere, so a primary image that differs from its
// reference differs in how its own format is read.
TEST(PngSuite, EveryPrimaryImageGivesItsReferencePixels) {
  const std::vector<std::string> names = suiteFiles("primary");
  ASSERT_EQ(names.size(), 77u);
  for (const std::string& name : names) {
    OwnedBitmap image(pxlLoadImage(suitePath("primary", name).c_str(), 0, 0, 0, 0));
    ASSERT_TRUE(image) << name << ": " << zentilGetError();
    OwnedBitmap reference(pxlLoadImage(suitePath("primary_check", name).c_str(), 0, 0, 0, 0));
    ASSERT_TRUE(reference) << name << " (reference): " << zentilGetError();
    const int w = pxlGetWidth(reference), h = pxlGetHeight(reference);
    ASSERT_EQ(pxlGetWidth(image), w) << name;
    ASSERT_EQ(pxlGetHeight(image), h) << name;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(zt::pixelAt(image, x, y), zt::pixelAt(reference, x, y)) << name << " at " << x << "," << y;
  }
}

TEST(PngSuite, EveryCorruptFileIsRefusedWithAReasonNamingIt) {
  const std::vector<std::string> names = suiteFiles("corrupt");
  ASSERT_EQ(names.size(), 14u);
  for (const std::string& name : names) {
    const std::string path = suitePath("corrupt", name);
    EXPECT_EQ(pxlLoadImage(path.c_str(), 0, 0, 0, 0), nullptr) << name;
    const std::string reason = zentilGetError();
    EXPECT_EQ(reason.rfind("pxlLoadImage: '", 0), 0u) << name << ": " << reason;
    EXPECT_NE(reason.find(name + "': "), std::string::npos) << name << ": " << reason;
  }
}

TEST(PngSuite, EverySixteenBitAndAncillaryChunkFileLoads) {
  for (const char* folder : {"16bit", "unused"}) {
    const std::vector<std::string> names = suiteFiles(folder);
    ASSERT_FALSE(names.empty()) << folder;
    for (const std::string& name : names) {
      OwnedBitmap image(pxlLoadImage(suitePath(folder, name).c_str(), 0, 0, 0, 0));
      EXPECT_TRUE(image) << folder << "/" << name << ": " << zentilGetError();
      if (image) {
        EXPECT_EQ(pxlGetBPP(image), 32);
      }
    }
  }
}

}  // namespace
