// The page of a collection's pictures, DIR/index.html, written as the listing
// goes: its head, then for each WAD a section (its path, type and facts)
// with a figure for each level (its thumbnail, linking to its picture, with
// its name and title), then its end, which holds the few lines of script
// that filter the page by a typed name or title. It opens from disk in a
// browser with no server and no network: its Content-Security-Policy lets
// nothing come from elsewhere, and the script runs by its hash. Every name,
// title, path and fact is written as markup text (a level named <script> is
// shown as those letters). docs/pictures.md gives the page's size.
#ifndef KESTRIX_KESTRIX_OUTPUTS_HTML_PAGE_H_
#define KESTRIX_KESTRIX_OUTPUTS_HTML_PAGE_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

// A WAD's section: its path as shown (PATH, or PATH:MEMBER), its type, and
// what else is known of it, a short text each ("doom2 (level names)").
struct HtmlWad {
  std::string_view shownPath;
  std::string_view type;
  std::vector<std::string> facts;
};

// A level's figure: its name and title (empty: none), and its pictures'
// file names in the folder with the thumbnail's size; without a picture
// (pictureError says why), the figure says so in place of the thumbnail.
struct HtmlLevel {
  std::string_view name;
  std::string_view title;
  std::string_view picture;
  std::string_view thumbnail;
  int thumbnailWidth = 0;
  int thumbnailHeight = 0;
  std::string_view pictureError;
  std::string_view figures = {};  // What its map holds, a short text; empty: none.
};

// The script of the page, and its hash as the Content-Security-Policy names
// it ('sha256-' and the base64 of its SHA-256).
extern const std::string_view kPageScript;
extern const std::string_view kPageScriptHash;

// The page's Content-Security-Policy.
std::string PagePolicy();

// Appends the page's head, titled title, and the opening of its body: the
// heading and the filter's box.
void AppendPageHead(std::string& out, std::string_view title);
// Appends the opening of a WAD's section.
void AppendWadSection(std::string& out, const HtmlWad& wad);
// Appends a level's figure, in the section open.
void AppendLevelFigure(std::string& out, const HtmlLevel& level);
// Appends the end of the section open, with what is known of its WAD only
// once its levels have been given, a short text each (shown under its
// heading, with its type).
void AppendWadSectionEnd(std::string& out, std::span<const std::string> facts = {});
// Appends the end of the page, with its script.
void AppendPageEnd(std::string& out);

#endif  // KESTRIX_KESTRIX_OUTPUTS_HTML_PAGE_H_
