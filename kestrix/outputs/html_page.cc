#include "kestrix/outputs/html_page.h"

#include "kestrix/pictures/markup_text.h"

// Shows and hides the figures as the filter's box is typed in: a figure
// whose text (the level's name and title) or whose WAD's path holds what is
// typed, ignoring case, stays; a section without one goes.
const std::string_view kPageScript = R"js(
(function () {
  var box = document.getElementById("filter");
  var count = document.getElementById("shown");
  var sections = document.querySelectorAll("section");
  function filter() {
    var typed = box.value.trim().toLowerCase();
    var shown = 0;
    sections.forEach(function (section) {
      var wad = section.querySelector("h2").textContent.toLowerCase();
      var wadMatches = typed === "" || wad.indexOf(typed) >= 0;
      var figures = section.querySelectorAll("figure");
      var any = figures.length === 0 && wadMatches;
      figures.forEach(function (figure) {
        var show = wadMatches || figure.textContent.toLowerCase().indexOf(typed) >= 0;
        figure.hidden = !show;
        if (show) {
          any = true;
          shown++;
        }
      });
      section.hidden = !any;
    });
    count.textContent = shown + " levels shown";
  }
  box.addEventListener("input", filter);
  filter();
})();
)js";

// Checked against the script by the tests of the page.
const std::string_view kPageScriptHash = "'sha256-my8JZ+3gKRaA0ftxXexRbi11jqMIG2Ht8XbFKkU7N80='";

namespace {

// The page's look, in the colours of the pictures (kestrix/pictures/palette.h).
constexpr std::string_view kStyle =
    "body{margin:0;padding:0 16px 16px;background:#101418;color:#e8e0d0;"
    "font:14px/1.4 sans-serif}"
    "header{position:sticky;top:0;background:#101418;padding:8px 0;z-index:1}"
    "h1{font-size:20px;margin:0 0 8px;word-break:break-all}"
    "input{font:inherit;padding:4px 8px;width:24em;max-width:100%}"
    "#shown{margin-left:12px;color:#a8a090}"
    "section{margin:24px 0;display:flex;flex-direction:column}"
    "section h2{order:-3}section .facts{order:-2}section .late{order:-1}"
    "h2{font-size:16px;margin:0;word-break:break-all}"
    ".facts{margin:0 0 8px;color:#a8a090}"
    ".levels{display:flex;flex-wrap:wrap;gap:12px}"
    "figure{margin:0;width:256px}"
    "figure img{display:block;width:256px;height:auto;background:#000}"
    "figure .missing{width:256px;padding:24px 0;text-align:center;color:#ff9020;"
    "border:1px solid #48505a}"
    "figcaption{margin-top:4px;word-break:break-word}"
    "figcaption small{display:block;color:#a8a090}";

void AppendText(std::string& out, std::string_view text) { AppendMarkupText(out, text); }

}  // namespace

std::string PagePolicy() {
  return "default-src 'none'; img-src 'self' data:; style-src 'unsafe-inline'; script-src " +
         std::string(kPageScriptHash);
}

void AppendPageHead(std::string& out, std::string_view title) {
  out +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  AppendText(out, PagePolicy());
  out +=
      "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>";
  AppendText(out, title);
  out += "</title>\n<style>";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n<header><h1>";
  AppendText(out, title);
  out +=
      "</h1><input id=\"filter\" type=\"search\" placeholder=\"Filter by name or title\" "
      "aria-label=\"Filter by name or title\"><span id=\"shown\"></span></header>\n<main>\n";
}

void AppendWadSection(std::string& out, const HtmlWad& wad) {
  out += "<section><h2>";
  AppendText(out, wad.shownPath);
  out += "</h2><p class=\"facts\">";
  AppendText(out, wad.type);
  for (const std::string& fact : wad.facts) {
    out += " \xC2\xB7 ";
    AppendText(out, fact);
  }
  out += "</p><div class=\"levels\">\n";
}

void AppendLevelFigure(std::string& out, const HtmlLevel& level) {
  out += "<figure>";
  if (level.picture.empty()) {
    out += "<div class=\"missing\">";
    AppendText(out,
               level.pictureError.empty() ? std::string_view("no picture") : level.pictureError);
    out += "</div>";
  } else {
    out += "<a href=\"";
    AppendText(out, level.picture);
    out += "\"><img loading=\"lazy\" src=\"";
    AppendText(out, level.thumbnail);
    out += "\" width=\"" + std::to_string(level.thumbnailWidth) + "\" height=\"" +
           std::to_string(level.thumbnailHeight) + "\" alt=\"";
    AppendText(out, level.name);
    out += "\"></a>";
  }
  out += "<figcaption><b>";
  AppendText(out, level.name);
  out += "</b>";
  if (!level.title.empty()) {
    out += " ";
    AppendText(out, level.title);
  }
  if (!level.figures.empty()) {
    out += "<small>";
    AppendText(out, level.figures);
    out += "</small>";
  }
  out += "</figcaption></figure>\n";
}

void AppendWadSectionEnd(std::string& out, std::span<const std::string> facts) {
  out += "</div>";
  if (!facts.empty()) {
    out += "<p class=\"facts late\">";
    for (std::size_t i = 0; i < facts.size(); ++i) {
      if (i > 0) out += " \xC2\xB7 ";
      AppendText(out, facts[i]);
    }
    out += "</p>";
  }
  out += "</section>\n";
}

void AppendPageEnd(std::string& out) {
  out += "</main>\n<script>";
  out += kPageScript;
  out += "</script>\n</body>\n</html>\n";
}
