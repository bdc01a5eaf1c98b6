#include "kestrix/command/output_forms.h"

#include "kestrix/outputs/html_listing.h"
#include "kestrix/outputs/json_listing.h"
#include "kestrix/outputs/text_listing.h"

namespace {

// The writer of a form, a Writer into the job's output.
template <typename Writer>
std::unique_ptr<ListingWriter> MakeWriter(JobOutput& output) {
  return std::make_unique<Writer>(output);
}

// The output forms, in the order their writers take the records.
constexpr OutputForm kOutputForms[] = {
    // JSON Lines to standard output (--json).
    {[](const CommandLine& line) { return line.json; }, MakeWriter<JsonListingWriter>},
    // The output for people, to standard output, unless another form takes it.
    {[](const CommandLine& line) { return !line.json; }, MakeWriter<TextListingWriter>},
    // The page of the pictures, beside the others (--draw).
    {[](const CommandLine& line) { return line.draw.has_value(); }, MakeWriter<HtmlListingWriter>},
};

}  // namespace

std::vector<const OutputForm*> ChosenForms(const CommandLine& line) {
  std::vector<const OutputForm*> chosen;
  for (const OutputForm& form : kOutputForms) {
    if (form.chosen(line)) chosen.push_back(&form);
  }
  return chosen;
}

JobWriter::JobWriter(std::span<const OutputForm* const> forms, JobOutput& output) {
  std::vector<ListingWriter*> each;
  for (const OutputForm* form : forms) {
    writers_.push_back(form->writer(output));
    each.push_back(writers_.back().get());
  }
  if (writers_.size() > 1) fanOut_.emplace(std::move(each));
}
