// The page of --draw as a form of the listing: each WAD a section of the
// page (its path as shown, PATH:MEMBER for a member of an archive, and its
// type; once its levels are given, its game and port with --stats and its
// number of levels), each level a figure (its thumbnail linking to its
// picture, or why it has none; its name, its title with --titles and its
// figures with --stats); what could not be read a section that says why.
// The parts are html_page's; they go into the job's page stream, which the
// output thread writes into DIR/index.html in the listing's order.
#ifndef KESTRIX_KESTRIX_OUTPUTS_HTML_LISTING_H_
#define KESTRIX_KESTRIX_OUTPUTS_HTML_LISTING_H_

#include <cstdint>
#include <string>

#include "kestrix/listing/listing_writer.h"
#include "kestrix/outputs/job_output.h"

class HtmlListingWriter final : public ListingWriter {
 public:
  explicit HtmlListingWriter(JobOutput& output) : output_(output) {}

  void BeginWad(const WadStart& wad) override;
  void AddLevels(const LevelBatch& batch) override;
  void EndWad(const WadEnd& end) override;
  void WriteError(const ListedPath& where, const Error& error) override;
  void WriteArchiveWithoutWads(const ArchiveWithoutWads& archive) override;

 private:
  // Writes what is held into the page.
  void WriteHeld();

  JobOutput& output_;
  std::string held_;  // Of the record being written.
  std::uint64_t levels_ = 0;
};

#endif  // KESTRIX_KESTRIX_OUTPUTS_HTML_LISTING_H_
