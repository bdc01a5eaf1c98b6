#include "kestrix/sources/archive_formats.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/memory_source.h"
#include "tests/support/zip_writer.h"

namespace {

// The name of the format the table finds in bytes, "none" for no row.
std::string FormatOf(const std::string& bytes) {
  MemorySource file(bytes);
  Result<const ArchiveFormat*> format = ArchiveFormatOf(file);
  EXPECT_TRUE(format.ok());
  if (!format.ok()) return "error";
  return *format == nullptr ? "none" : std::string((*format)->name);
}

const std::string kSevenZipSignature("7z\xbc\xaf\x27\x1c", 6);

TEST(ArchiveFormatsTest, TellsEachFormatByItsBytesAndNoFormatOtherwise) {
  const std::string zip = WriteZip({{.name = "a.wad", .data = "PWAD"}}).bytes;
  EXPECT_EQ(FormatOf(zip), "zip");
  // Cut short before its end records, it still starts with a local header.
  EXPECT_EQ(FormatOf(zip.substr(0, 10)), "zip");
  EXPECT_EQ(FormatOf(kSevenZipSignature), "7z");
  EXPECT_EQ(FormatOf(kSevenZipSignature + std::string(100, '\0')), "7z");
  // A 7z archive whatever a zip's probe would find in it.
  EXPECT_EQ(FormatOf(kSevenZipSignature + zip), "7z");
  for (const std::string& none : {std::string(), kSevenZipSignature.substr(0, 5), std::string("PK"),
                                  std::string(100000, '\xff')}) {
    EXPECT_EQ(FormatOf(none), "none") << none.size() << " bytes";
  }
}

TEST(ArchiveFormatsTest, OpensAZipAndRefuses7z) {
  MemorySource sevenZip(kSevenZipSignature);
  Result<std::unique_ptr<Archive>> refused = ArchiveFormats()[0].open(sevenZip);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().reason, "7z archives are not supported");
  MemorySource cut(WriteZip({{.name = "a.wad", .data = "PWAD"}}).bytes.substr(0, 10));
  Result<const ArchiveFormat*> format = ArchiveFormatOf(cut);
  ASSERT_TRUE(format.ok() && *format != nullptr);
  Result<std::unique_ptr<Archive>> damaged = (*format)->open(cut);
  ASSERT_FALSE(damaged.ok());
  EXPECT_EQ(damaged.error().reason, "zip archive cut short: no end of central directory record");
}

// The names of the members a walk gives, and each member's bytes as opened.
std::vector<std::string> Walk(Archive& archive, std::vector<std::unique_ptr<ByteSource>>& opened) {
  std::vector<std::string> names;
  ArchiveMember member;
  for (;;) {
    Result<bool> next = archive.NextMember(member);
    EXPECT_TRUE(next.ok());
    if (!next.ok() || !*next) return names;
    names.push_back(member.name);
    Result<std::unique_ptr<ByteSource>> source = archive.OpenMember();
    EXPECT_TRUE(source.ok());
    if (source.ok()) opened.push_back(std::move(*source));
  }
}

std::string ReadAll(ByteSource& source) {
  std::string bytes(static_cast<std::size_t>(source.Size()), '\0');
  Result<std::size_t> read =
      source.Read(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  EXPECT_TRUE(read.ok());
  return bytes;
}

// A walk taken back to the start gives the members again, and the members
// opened stay readable as the walk goes on.
TEST(ArchiveFormatsTest, RewindsAZipToItsFirstMemberAndKeepsMembersOpen) {
  MemorySource file(WriteZip({{.name = "a.wad", .data = "first"},
                              {.name = "maps/b.wad", .data = std::string(5000, 'b'), .method = 8},
                              {.name = "c.txt", .data = "third"}})
                        .bytes);
  Result<const ArchiveFormat*> format = ArchiveFormatOf(file);
  ASSERT_TRUE(format.ok() && *format != nullptr);
  Result<std::unique_ptr<Archive>> archive = (*format)->open(file);
  ASSERT_TRUE(archive.ok());
  std::vector<std::unique_ptr<ByteSource>> opened;
  const std::vector<std::string> names = {"a.wad", "maps/b.wad", "c.txt"};
  EXPECT_EQ(Walk(**archive, opened), names);
  ASSERT_TRUE((*archive)->Rewind().ok());
  EXPECT_EQ(Walk(**archive, opened), names);
  ASSERT_EQ(opened.size(), 6u);
  EXPECT_EQ(ReadAll(*opened[0]), "first");
  EXPECT_EQ(ReadAll(*opened[1]), std::string(5000, 'b'));
  EXPECT_EQ(ReadAll(*opened[5]), "third");
}

TEST(ArchiveFormatsTest, TellsTheFormatANameSaysAFileIsMeantToBe) {
  const struct {
    std::string name;
    std::string format;  // "none": no row.
    bool wad;
  } cases[] = {
      {"mod.zip", "zip", false},    {"MOD.PK3", "zip", false},   {"a/b.IPk3", "zip", false},
      {"x.pk7", "7z", false},       {"x.7Z", "7z", false},       {"doom.wad", "none", true},
      {"DOOM2.IWAD", "none", true}, {"tool.jar", "none", false}, {"zip", "none", false},
      {".wad.txt", "none", false},  {"pk3", "none", false},      {"", "none", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ArchiveFormat* format = ArchiveFormatNamedBy(c.name);
    EXPECT_EQ(format == nullptr ? "none" : std::string(format->name), c.format);
    EXPECT_EQ(HasWadExtension(c.name), c.wad);
  }
}

}  // namespace
