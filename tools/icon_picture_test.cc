#include "tools/icon_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/file_bytes.h"

namespace {

unsigned Little(const std::string& bytes, std::size_t at, int size) {
  unsigned value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(IconPictureTest, IsOne32By32ImageOf24BitColour) {
  std::string bytes = IconFileBytes();
  ASSERT_EQ(bytes.size(), 6u + 16u + 40u + 32u * 32u * 3u + 32u * 4u);
  EXPECT_EQ(Little(bytes, 2, 2), 1u);   // An icon.
  EXPECT_EQ(Little(bytes, 4, 2), 1u);   // One image.
  EXPECT_EQ(Little(bytes, 6, 1), 32u);  // Width and height.
  EXPECT_EQ(Little(bytes, 7, 1), 32u);
  EXPECT_EQ(Little(bytes, 12, 2), 24u);
  EXPECT_EQ(Little(bytes, 14, 4), bytes.size() - 22);
  EXPECT_EQ(Little(bytes, 18, 4), 22u);
  EXPECT_EQ(Little(bytes, 22 + 8, 4), 64u);  // The bitmap counts colours and mask.
  EXPECT_EQ(Little(bytes, 22 + 14, 2), 24u);
}

// The Windows build takes the committed file; it must be what the tool draws.
TEST(IconPictureTest, CommittedIconIsTheDrawnOne) {
  const std::string committed = ReadFileBytes(KESTRIX_ICON_PATH);
  ASSERT_FALSE(committed.empty()) << KESTRIX_ICON_PATH;
  EXPECT_TRUE(committed == IconFileBytes()) << "run `make icon` and commit the result";
}

}  // namespace
