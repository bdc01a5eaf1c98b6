#include "kestrix/command/run_kestrix.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "kestrix/command/command_line.h"
#include "kestrix/command/output_forms.h"
#include "kestrix/listing/archive_listing.h"
#include "kestrix/listing/asked_facts.h"
#include "kestrix/listing/file_listing.h"
#include "kestrix/listing/listing.h"
#include "kestrix/outputs/html_page.h"
#include "kestrix/outputs/job_output.h"
#include "kestrix/outputs/ordered_output.h"
#include "kestrix/outputs/output_block.h"
#include "kestrix/outputs/page_file.h"
#include "kestrix/outputs/part_outputs.h"
#include "kestrix/sources/path_walk.h"
#include "kestrix/system/system.h"

namespace {

// Each job's output is held in this many bytes until its turn, fewer when
// the slots' buffers together would pass kJobOutputsTotal: every buffer's
// pages stay once a long output has gone through it (docs/performance.md).
constexpr std::size_t kJobOutputCapacity = 256 * 1024;
constexpr std::size_t kJobOutputsTotal = 8 * 1024 * 1024;

// The parts of an archive's members that each may be listed ahead of the
// one its job takes, for each thread, and the bytes that each holds until
// taken.
constexpr std::size_t kPartsAThread = 2;
constexpr std::size_t kPartCapacity = 64 * 1024;

// An archive whose members the jobs' threads list with its own.
struct SharedArchive {
  SharedArchive(ArchiveMembers& members, std::size_t slots)
      : members(members), parts(slots, kPartCapacity) {}
  ArchiveMembers& members;
  PartOutputs parts;
  // Under the jobs' walkLock: the parts handed out, those taken by the
  // archive's job, and whether the members have all been handed out.
  std::uint64_t handedOut = 0;
  std::uint64_t taken = 0;
  bool ended = false;
};

// What the jobs' threads share.
struct Jobs {
  Jobs(PathWalk& walk, OrderedOutput& output, const CommandLine& line, OutputFolder* pictures)
      : walk(walk),
        output(output),
        forms(ChosenForms(line)),
        asked{.titles = line.titles, .stats = line.stats, .hash = line.hash, .pictures = pictures} {
  }
  PathWalk& walk;
  OrderedOutput& output;
  const std::vector<const OutputForm*> forms;
  const AskedFacts asked;
  std::mutex walkLock;  // Over walk, nextSequence, walkEnded and archives.
  std::uint64_t nextSequence = 0;
  bool walkEnded = false;
  std::vector<SharedArchive*> archives;  // Whose members a thread may list, oldest first.
  std::size_t listing = 0;               // The items taken whose listing has not ended.
  // For the threads past the walk's end: a part may be listed, or no more
  // can be.
  std::condition_variable helpWanted;
  std::size_t threads = 1;  // The most threads that list.
  // Under the walkLock: the threads started, and of them those listing an
  // item or a part; each thread and the reader made for it before it
  // started, freed once the threads have ended; no more threads start once
  // one could not, or once the run ends.
  std::size_t started = 0;
  std::size_t busy = 0;
  std::vector<std::thread> workers;
  std::vector<std::unique_ptr<DirectoryReader>> reserves;
  bool startsEnded = false;
  std::atomic<bool> sawError{false};
  std::atomic<bool> unwritten{false};             // A job could write nothing, for want of memory.
  TextFilesBeside textFiles{SystemFileSystem()};  // Those of --stats, listed once a folder.
};

void RunJobs(Jobs& jobs, DirectoryReader* reserved);

// Takes the places of up to wanted more threads, within the most and unless
// the starts have ended, for StartThreads to start once the walkLock is
// released; under it. Gives how many.
std::size_t PlacesForThreads(Jobs& jobs, std::uint64_t wanted) {
  if (jobs.startsEnded) return 0;
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::uint64_t>(wanted, jobs.threads - jobs.started));
  jobs.started += count;
  return count;
}

// The place of one more thread when every thread started is busy, so that
// a run has only the threads its work keeps busy (a file named alone, one);
// under the walkLock.
std::size_t PlaceWhenAllBusy(Jobs& jobs) {
  return jobs.busy >= jobs.started ? PlacesForThreads(jobs, 1) : 0;
}

// The places of the threads for the parts of archive that may be listed
// ahead of its job and that no thread is idle for, so that the helpers of
// an archive of many members start at once, not one after another; under
// the walkLock.
std::size_t PlacesForParts(Jobs& jobs, const SharedArchive& archive) {
  const std::uint64_t ahead = archive.taken + archive.parts.Slots() - archive.handedOut;
  const std::uint64_t idle = jobs.busy < jobs.started ? jobs.started - jobs.busy : 0;
  return ahead > idle ? PlacesForThreads(jobs, ahead - idle) : 0;
}

// Starts the threads of count places taken, the walkLock not held, so that
// the others take items while a thread starts. A thread that cannot start
// (its stack or its reader, under a limit of address space or of processes)
// ends the starts: the run goes on with those that started.
void StartThreads(Jobs& jobs, std::size_t count) {
  for (; count > 0; --count) {
    try {
      // A reader made first, so that a thread that would find no memory for
      // its own is one that cannot start.
      auto reserve = std::make_unique<DirectoryReader>();
      DirectoryReader* const reader = reserve.get();
      {
        std::lock_guard lock(jobs.walkLock);
        jobs.reserves.push_back(std::move(reserve));
      }
      std::thread thread(RunJobs, std::ref(jobs), reader);
      std::lock_guard lock(jobs.walkLock);
      jobs.workers.push_back(std::move(thread));
    } catch (const std::exception&) {
      std::lock_guard lock(jobs.walkLock);
      jobs.started -= count;
      jobs.startsEnded = true;
      return;
    }
  }
}

// Takes the next item of the walk and its place in the order, and, when all
// threads are busy, the place of another for the items after it (places):
// false once the walk has ended.
bool TakeItemUnderLock(Jobs& jobs, WalkItem& item, std::uint64_t& sequence, std::size_t& places) {
  std::lock_guard lock(jobs.walkLock);
  if (jobs.walkEnded) return false;
  bool taken;
  try {
    taken = jobs.walk.Next(item);
  } catch (const std::exception& exception) {
    // The walk cannot go on; what it gave stays. Without memory for the
    // reason, the words alone, which need none.
    try {
      item = {WalkItem::Kind::kError, "", Error{std::string("walk ended: ") + exception.what()}};
    } catch (const std::exception&) {
      item = {WalkItem::Kind::kError, "", Error{"walk ended"}};
    }
    jobs.walkEnded = true;
    taken = true;
  }
  if (!taken) {
    jobs.walkEnded = true;
    jobs.output.EndJobs(jobs.nextSequence);
    return false;
  }
  sequence = jobs.nextSequence++;
  ++jobs.listing;
  ++jobs.busy;
  if (jobs.walkEnded) {
    jobs.output.EndJobs(jobs.nextSequence);
  } else if (!jobs.walk.Ended()) {
    places = PlaceWhenAllBusy(jobs);
  }
  return true;
}

// Takes the next item of the walk and its place in the order, and starts
// another thread for the items after it when all are busy: false once the
// walk has ended.
bool TakeItem(Jobs& jobs, WalkItem& item, std::uint64_t& sequence) {
  std::size_t places = 0;
  const bool taken = TakeItemUnderLock(jobs, item, sequence, places);
  StartThreads(jobs, places);
  return taken;
}

// True when an archive has a part that a thread may list ahead of its job;
// under the walkLock.
bool PartWanted(const Jobs& jobs) {
  for (const SharedArchive* archive : jobs.archives) {
    if (!archive->ended && archive->handedOut < archive->taken + archive->parts.Slots()) {
      return true;
    }
  }
  return false;
}

// Lists part of the shared archive into its part's output; taker: the
// archive's job's output, when its own thread lists the part.
void ListPart(Jobs& jobs, SharedArchive& shared, MemberPart& part, DirectoryReader& reader,
              JobOutput* taker) {
  JobOutput& output = shared.parts.StartPart(part.index, taker);
  try {
    JobWriter writer(jobs.forms, output);
    Listing listing(writer.Writer(), jobs.asked, reader, [&output] { output.PublishPart(); });
    listing.FindTextFilesIn(&jobs.textFiles);
    shared.members.List(part, listing);
    if (listing.SawError()) jobs.sawError = true;
  } catch (const std::exception&) {
    jobs.sawError = true;
    jobs.unwritten = true;
  }
  // The archive's job waits for this part before it ends.
  shared.parts.FinishPart(part.index);
}

// An archive's members listed on the jobs' threads with the job that opened
// it: the job lists the next part itself when no other thread has it, else
// one further on into a part's buffer, and takes in order the parts that
// the others list (HelpWithAnArchive), so that its output is the same as if
// it had listed them all.
class JobsSharing final : public MemberSharing {
 public:
  JobsSharing(Jobs& jobs, JobOutput& output) : jobs_(jobs), output_(output) {}

  void ListMembers(ArchiveMembers& members, Listing& owner) override {
    std::optional<SharedArchive> made;
    try {
      made.emplace(members, kPartsAThread * jobs_.threads);
    } catch (const std::exception&) {
      // No memory for the parts' buffers: the job lists them all itself.
      while (std::optional<MemberPart> part = members.Next()) {
        members.List(*part, owner);
        owner.EndPart();
      }
      return;
    }
    SharedArchive& shared = *made;
    std::size_t places;
    {
      std::lock_guard lock(jobs_.walkLock);
      jobs_.archives.push_back(&shared);
      places = PlaceWhenAllBusy(jobs_);
    }
    jobs_.helpWanted.notify_all();
    StartThreads(jobs_, places);
    for (;;) {
      // The next part to take; the job lists it when no other thread has
      // it, else one further on, ahead, while the others go on.
      const std::uint64_t next = shared.parts.Taken();
      std::optional<MemberPart> part;
      bool done = false;
      {
        std::lock_guard lock(jobs_.walkLock);
        shared.taken = next;
        if (!shared.ended &&
            (next == shared.handedOut || shared.handedOut < next + shared.parts.Slots())) {
          part = members.Next();
          if (part) {
            shared.handedOut = part->index + 1;
          } else {
            shared.ended = true;
          }
        }
        done = !part && shared.ended && next == shared.handedOut;
      }
      jobs_.helpWanted.notify_all();
      if (done) break;
      if (part && part->index == next) {
        members.List(*part, owner);
        owner.EndPart();
        shared.parts.PassPart(next);
      } else if (part) {
        ListPart(jobs_, shared, *part, owner.Reader(), &output_);
      } else {
        shared.parts.TakePart(next, output_);
        output_.PublishPart();
      }
    }
    {
      std::lock_guard lock(jobs_.walkLock);
      std::erase(jobs_.archives, &shared);
    }
    jobs_.helpWanted.notify_all();
  }

 private:
  Jobs& jobs_;
  JobOutput& output_;
};

// Lists one item into its output; nothing that it meets escapes. A job
// whose writers cannot be made, or that has no memory for its error, writes
// nothing: the exit code says so, and a line at the run's end. With sharing, an archive's members
// are listed on the other threads too.
void ListJob(Jobs& jobs, const WalkItem& item, DirectoryReader& reader, JobOutput& output,
             bool sharing = false) {
  try {
    JobWriter writer(jobs.forms, output);
    Listing listing(writer.Writer(), jobs.asked, reader, [&output] { output.PublishPart(); });
    listing.FindTextFilesIn(&jobs.textFiles);
    JobsSharing shared(jobs, output);
    if (sharing) listing.ShareMembersWith(&shared);
    try {
      ListItem(item, SystemFileSystem(), listing);
    } catch (const std::exception& exception) {
      try {
        listing.Abandon({item.path, std::nullopt},
                        Error{std::string("cannot be listed: ") + exception.what()});
      } catch (const std::exception&) {
        jobs.sawError = true;
        jobs.unwritten = true;
      }
    }
    if (listing.SawError()) jobs.sawError = true;
  } catch (const std::exception&) {
    jobs.sawError = true;
    jobs.unwritten = true;
  }
}

// Lists a member of an archive that another job opened, when one has a part
// that may be listed ahead of those its job takes; false when none has.
bool HelpWithAnArchive(Jobs& jobs, DirectoryReader& reader) {
  SharedArchive* shared = nullptr;
  std::optional<MemberPart> part;
  std::size_t places = 0;
  {
    std::lock_guard lock(jobs.walkLock);
    for (SharedArchive* archive : jobs.archives) {
      if (archive->ended || archive->handedOut >= archive->taken + archive->parts.Slots()) {
        continue;
      }
      part = archive->members.Next();
      if (!part) {
        archive->ended = true;
        continue;
      }
      archive->handedOut = part->index + 1;
      shared = archive;
      ++jobs.busy;
      places = PlacesForParts(jobs, *archive);
      break;
    }
  }
  if (shared == nullptr) return false;
  StartThreads(jobs, places);
  ListPart(jobs, *shared, *part, reader, nullptr);
  std::lock_guard lock(jobs.walkLock);
  --jobs.busy;
  return true;
}

// A job's thread: lists items until the walk has ended, and first the
// members of an archive that other jobs are listing; with a reader it makes
// itself, whose reads into its block go faster than into one another thread
// made (docs/performance.md, "A thread's own reader"); where it finds no
// memory for it, with reserved, made for it before it started.
void RunJobs(Jobs& jobs, DirectoryReader* reserved) {
  std::unique_ptr<DirectoryReader> own;
  try {
    own = std::make_unique<DirectoryReader>();
  } catch (const std::exception&) {
  }
  DirectoryReader& reader = own ? *own : *reserved;
  WalkItem item;
  std::uint64_t sequence = 0;
  for (;;) {
    bool helped = false;
    try {
      helped = HelpWithAnArchive(jobs, reader);
    } catch (const std::exception&) {
      // No memory to take a part: the archive's job goes on with the rest.
      jobs.sawError = true;
    }
    if (helped) continue;
    if (TakeItem(jobs, item, sequence)) {
      JobOutput& output = jobs.output.StartJob(sequence);
      ListJob(jobs, item, reader, output, true);
      jobs.output.FinishJob(sequence);
      {
        std::lock_guard lock(jobs.walkLock);
        --jobs.listing;
        --jobs.busy;
      }
      jobs.helpWanted.notify_all();
      continue;
    }
    // Past the walk's end, the archives that jobs still list are helped
    // until no job is left that could share one.
    std::unique_lock lock(jobs.walkLock);
    jobs.helpWanted.wait(lock, [&] { return PartWanted(jobs) || jobs.listing == 0; });
    if (!PartWanted(jobs)) return;
  }
}

// The jobs' output when no thread of their own could start: the output
// thread lists each job itself and writes its records as they are
// published, in the jobs' order, through the block as WriteAll does.
class OutputAsListed final : public OutputChannel {
 public:
  OutputAsListed(OutputTarget& target, PageFile* page)
      : target_(target), block_(target), page_(page) {}

  // What is published is taken at once: the whole ring is the job's room.
  void Publish(JobOutput& job) override {
    WriteOut(job);
    (void)job.HasRoomFor(0);
  }
  void WaitForRoom(JobOutput& job, std::size_t size) override {
    WriteOut(job);
    (void)job.HasRoomFor(size);
  }
  // A part that ends goes out at once.
  void PublishPart(JobOutput& job) override {
    Publish(job);
    if (block_.state() == OutputBlock::State::kWriting) block_.Flush();
  }

  // True while output goes on.
  bool Open() const { return block_.Open(); }

  // Writes what is held, once the last job is listed; gives how the output
  // ended.
  OutputEnd Finish() {
    if (block_.state() == OutputBlock::State::kWriting) block_.Flush();
    return EndOfOutput(block_, target_);
  }

 private:
  // Writes the records job has published; once the output has ended, they
  // are dropped.
  void WriteOut(JobOutput& job) {
    job.PublishWritten();
    if (block_.state() == OutputBlock::State::kWriting && target_.EndingSignal() != 0) {
      block_.BeginEnding();
    }
    if (block_.Open()) {
      WriteJobRecords(block_, names_, page_, job, job.TakenEnd(), job.PublishedEnd());
    }
    job.MarkTaken(job.PublishedEnd());
  }

  OutputTarget& target_;
  OutputBlock block_;
  LevelNameLines names_;
  PageFile* page_;
};

// Lists every job in this thread, the output thread, writing each as it
// goes: a run whose threads could not start.
OutputEnd ListJobsInThisThread(Jobs& jobs, OutputTarget& target, std::size_t capacity,
                               PageFile* page) {
  OutputAsListed channel(target, page);
  JobOutput output(capacity, channel, target.IsTerminal());
  DirectoryReader reader;
  WalkItem item;
  std::uint64_t sequence = 0;
  while (channel.Open() && TakeItem(jobs, item, sequence)) {
    output.StartAgain();
    ListJob(jobs, item, reader, output);
    output.CloseRecords();
    channel.Publish(output);
  }
  return channel.Finish();
}

// The name of the page of --draw in its folder.
constexpr std::string_view kPageName = "index.html";

// The page's title: the paths listed.
std::string PageTitle(const std::vector<std::string>& paths) {
  std::string title = "kestrix";
  for (const std::string& path : paths) title += " " + path;
  return title;
}

// Writes text to standard output as the whole output of the run.
int WriteWholeOutput(OutputTarget& target, const std::string& text) {
  const WriteOutcome outcome = target.WriteOutput(text.data(), text.size());
  switch (outcome.kind) {
    case WriteOutcome::Kind::kWritten:
      return kExitAllRead;
    case WriteOutcome::Kind::kBrokenOff:
      EndBySignal(target.EndingSignal());
    case WriteOutcome::Kind::kReaderGone:
      return kReaderGoneExitCode;
    case WriteOutcome::Kind::kFailed:
      break;
  }
  WriteStandardError("kestrix: write error: " + outcome.reason + "\n");
  return kExitNotAllRead;
}

}  // namespace

// RunKestrix, which may throw until the jobs' threads start.
int RunKestrixOrThrow(const std::vector<std::string_view>& arguments) {
  Result<CommandLine> line = ParseCommandLine(arguments);
  if (!line) {
    WriteStandardError("kestrix: " + line.error().reason +
                       "\nTry 'kestrix --help' for more information.\n");
    return kExitUsage;
  }
  OutputTarget& target = StartStandardOutput();
  if (line->action == CommandLine::Action::kHelp) return WriteWholeOutput(target, HelpText());
  if (line->action == CommandLine::Action::kVersion) {
    return WriteWholeOutput(target, VersionText());
  }

  // The folder of --draw, made and checked before anything is listed, and
  // the page begun in it.
  std::unique_ptr<OutputFolder> pictures;
  std::optional<PageFile> page;
  if (line->draw) {
    Result<std::unique_ptr<OutputFolder>> folder = OpenOutputFolder(*line->draw);
    Result<std::unique_ptr<FileWriter>> pageFile =
        folder ? (*folder)->StartFile(kPageName)
               : Result<std::unique_ptr<FileWriter>>(folder.error());
    if (!pageFile) {
      WriteStandardError("kestrix: " + *line->draw + ": " + pageFile.error().reason + "\n");
      return kExitNotAllRead;
    }
    pictures = std::move(*folder);
    page.emplace(std::move(*pageFile));
    std::string head;
    AppendPageHead(head, PageTitle(line->paths));
    page->Put(head);
  }

  const int threads = std::min(line->jobs.value_or(AvailableProcessors()), kMostJobs);
  PathWalk walk(SystemFileSystem(), std::move(line->paths));
  // The jobs listed and not yet written, at most: twice the threads, so that
  // threads go on past a slow file, and enough that the output thread takes
  // many short jobs at a time (docs/performance.md). A short job's output
  // stays in the first page of its buffer.
  const std::size_t slots = std::max<std::size_t>(2 * static_cast<std::size_t>(threads), 32);
  const std::size_t capacity = std::min(kJobOutputCapacity, kJobOutputsTotal / slots);
  OrderedOutput output(target, slots, capacity);
  output.WritePageInto(page ? &*page : nullptr);
  Jobs jobs(walk, output, *line, pictures.get());
  jobs.threads = static_cast<std::size_t>(threads);
  // The first thread; the others start as the work asks for them. Room for
  // them all, so that a thread that started is never one that could not be
  // kept.
  jobs.workers.reserve(jobs.threads);
  jobs.reserves.reserve(jobs.threads);
  std::size_t places;
  {
    std::lock_guard lock(jobs.walkLock);
    places = PlaceWhenAllBusy(jobs);
  }
  StartThreads(jobs, places);
  bool threadStarted;
  {
    std::lock_guard lock(jobs.walkLock);
    threadStarted = jobs.started > 0;
  }

  OutputEnd end;
  try {
    end = threadStarted ? output.WriteAll()
                        : ListJobsInThisThread(jobs, target, capacity, page ? &*page : nullptr);
  } catch (const std::exception& exception) {
    // No memory for the output's buffers: the threads cannot be waited for.
    WriteStandardError(std::string("kestrix: cannot run: ") + exception.what() + "\n");
    EndProcess(kExitNotAllRead);
  }
  // A page not whole is not put in place: its temporary file goes.
  if (end.kind != OutputEnd::Kind::kComplete) page.reset();
  switch (end.kind) {
    case OutputEnd::Kind::kComplete:
      break;
    case OutputEnd::Kind::kSignalled:
      EndBySignal(end.signal);
    case OutputEnd::Kind::kReaderGone:
      EndProcess(kReaderGoneExitCode);
    case OutputEnd::Kind::kFailed:
      WriteStandardError("kestrix: write error: " + end.reason + "\n");
      EndProcess(kExitNotAllRead);
  }
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(jobs.walkLock);
    jobs.startsEnded = true;
    workers.swap(jobs.workers);
  }
  for (std::thread& worker : workers) worker.join();
  if (jobs.unwritten) {
    WriteStandardError("kestrix: a path could not be listed: no memory to write its listing\n");
  }
  if (page) {
    std::string pageEnd;
    AppendPageEnd(pageEnd);
    page->Put(pageEnd);
    if (Status placed = page->Finish(); !placed) {
      WriteStandardError("kestrix: " + *line->draw + "/" + std::string(kPageName) + ": " +
                         placed.error().reason + "\n");
      return kExitNotAllRead;
    }
  }
  return jobs.sawError ? kExitNotAllRead : kExitAllRead;
}

int RunKestrix(const std::vector<std::string_view>& arguments) {
  try {
    return RunKestrixOrThrow(arguments);
  } catch (const std::exception& exception) {
    WriteStandardError(std::string("kestrix: cannot run: ") + exception.what() + "\n");
    return kExitNotAllRead;
  }
}
