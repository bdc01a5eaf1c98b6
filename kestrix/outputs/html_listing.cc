#include "kestrix/outputs/html_listing.h"

#include <vector>

#include "kestrix/outputs/html_page.h"
#include "kestrix/outputs/text_listing.h"

namespace {

// The path as the page shows it, its bytes as they are (the page's parts
// write them as markup text).
std::string PagePath(const ListedPath& where) {
  std::string shown(where.path);
  for (const std::string_view enclosing : where.within) shown += ":" + std::string(enclosing);
  if (where.member) shown += ":" + std::string(*where.member);
  return shown;
}

}  // namespace

void HtmlListingWriter::WriteHeld() {
  output_.WritePage(held_);
  held_.clear();
}

void HtmlListingWriter::BeginWad(const WadStart& wad) {
  levels_ = 0;
  const std::string path = PagePath(wad.where);
  AppendWadSection(held_, HtmlWad{path, WadTypeName(wad.type), {}});
  WriteHeld();
}

void HtmlListingWriter::AddLevels(const LevelBatch& batch) {
  for (std::size_t i = 0; i < batch.levels.size(); ++i) {
    const Level level = batch.LevelAt(i);
    HtmlLevel figure{level.name, "", "", "", 0, 0, ""};
    if (!batch.titles.empty() && batch.titles[i].text) figure.title = *batch.titles[i].text;
    if (!batch.pictures.empty()) {
      const LevelPicture& picture = batch.pictures[i];
      figure.picture = picture.picture;
      figure.thumbnail = picture.thumbnail;
      figure.thumbnailWidth = picture.thumbnailWidth;
      figure.thumbnailHeight = picture.thumbnailHeight;
      figure.pictureError = picture.error;
    }
    std::string figures;
    if (!batch.stats.empty() && batch.stats[i]) figures = StatsFigures(*batch.stats[i]);
    figure.figures = figures;
    AppendLevelFigure(held_, figure);
  }
  levels_ += batch.levels.size();
  WriteHeld();
}

void HtmlListingWriter::EndWad(const WadEnd& end) {
  std::vector<std::string> facts;
  if (end.play != nullptr) facts.push_back(PlayText(*end.play));
  facts.push_back(std::to_string(levels_) + (levels_ == 1 ? " level" : " levels"));
  if (end.error != nullptr) facts.push_back("error: " + end.error->reason);
  AppendWadSectionEnd(held_, facts);
  WriteHeld();
}

void HtmlListingWriter::WriteError(const ListedPath& where, const Error& error) {
  const std::string path = PagePath(where);
  AppendWadSection(held_, HtmlWad{path, "error", {error.reason}});
  AppendWadSectionEnd(held_);
  WriteHeld();
}

void HtmlListingWriter::WriteArchiveWithoutWads(const ArchiveWithoutWads&) {}
