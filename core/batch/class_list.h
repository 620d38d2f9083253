#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/batch/class_list_rows.h"
#include "core/batch/class_list_sink.h"
#include "core/equivalence_table.h"
#include "runtime/text_encoding.h"

namespace tesselin {

class ScoreSteps;

// Where the bytes of a class list come from: a file, a pipe, memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes into `into`. Returns how many (0 at the end),
  // or -1 on a read error (Error() says why).
  [[nodiscard]] virtual long long Read(char* into, std::size_t size) = 0;
  // The bytes just read may have to be read again (Rewind): a source that
  // cannot seek keeps them. Returns false (Error() says why) when it cannot.
  [[nodiscard]] virtual bool Keep(std::string_view bytes) {
    (void)bytes;
    return true;
  }
  // Makes the next Read start again from the first byte, with every byte
  // kept since. Returns false (Error() says why) when that is not possible.
  [[nodiscard]] virtual bool Rewind() = 0;
  // No Rewind will follow: what is kept can go.
  virtual void KeepNoMore() {}
  // Why the last call failed, in Traditional Chinese.
  [[nodiscard]] virtual std::string Error() const = 0;
};

// Bytes already in memory.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  [[nodiscard]] long long Read(char* into, std::size_t size) override;
  [[nodiscard]] bool Rewind() override {
    at_ = 0;
    return true;
  }
  [[nodiscard]] std::string Error() const override { return {}; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// How a class list failed, when it did.
enum class ClassListFailure {
  kNone,
  kInput,    // reading (or reading again) failed: the source's Error()
  kOutput,   // the output could not start again: the sink's Error()
  kRefused,  // the list cannot be read as it is: the outcome's `refusal`
};

struct ClassListOutcome {
  ClassListCounts counts;
  ClassListFailure failure = ClassListFailure::kNone;
  std::string refusal;  // why the list is refused (UTF-8), for kRefused
};

// What a step of a ClassListConversion asks of the caller.
enum class ClassListStep {
  kGoOn,       // the bytes were taken (after Finish: the list is done)
  kFromStart,  // the input is Big5: feed it again from its first byte
  kFailed,     // the sink could not start again, or the list is refused: Outcome() says so
};

// A class list converted as its bytes arrive, in pieces of any size (a page
// that reads a file a slice at a time, or ConvertClassList below), with
// memory within a small multiple of the longest line. The encoding is
// decided as ConvertClassList says; when a byte shows that an input without
// a byte-order mark is not UTF-8, the sink starts again (Restart(kBig5)) and
// Feed or Finish returns kFromStart: the caller then feeds the input again
// from its first byte, and calls Finish at its end. The sink is neither
// committed nor discarded here.
class ClassListConversion {
 public:
  // `table` and `sink` must outlive the conversion.
  ClassListConversion(const EquivalenceTable& table, ClassListSink& sink, HeaderRule header_rule);
  ~ClassListConversion();
  ClassListConversion(const ClassListConversion&) = delete;
  ClassListConversion& operator=(const ClassListConversion&) = delete;

  // Takes the next bytes of the input.
  [[nodiscard]] ClassListStep Feed(std::string_view bytes);
  // Ends the input. kGoOn: Outcome() holds the counts.
  [[nodiscard]] ClassListStep Finish();
  // Whether the encoding is decided, so that the input will not have to be
  // read again (before that, a source that cannot seek keeps its bytes).
  [[nodiscard]] bool Decided() const;
  // The counts of the rows handed to the sink so far (in the encoding the
  // input is now read in).
  [[nodiscard]] ClassListCounts CountsSoFar() const;
  // The counts after Finish, or the failure.
  [[nodiscard]] const ClassListOutcome& Outcome() const { return outcome_; }

 private:
  class Pass;
  [[nodiscard]] ClassListStep Take(std::string_view text);
  [[nodiscard]] ClassListStep SwitchToBig5();
  [[nodiscard]] bool NotText(std::string_view text);
  std::size_t text_seen_ = 0;  // the bytes of text looked at for NUL so far
  // Whether the rows refuse the list; the outcome then says why.
  [[nodiscard]] bool Refused();

  const EquivalenceTable& table_;
  ClassListSink& sink_;
  HeaderRule header_rule_;
  std::unique_ptr<ScoreSteps> steps_;
  InputDecoder decoder_;
  std::unique_ptr<Pass> pass_;
  bool big5_ = false;  // the input showed it is Big5, and is read again as Big5
  bool failed_ = false;
  ClassListOutcome outcome_;
};

// Converts a whole class list from `input` to `sink`, reading it once, in
// pieces, with memory within a small multiple of the longest line.
//
// The encoding is InputDecoder's: a byte-order mark says UTF-8 or UTF-16
// (decoded to UTF-8; a broken character becomes U+FFFD and its row is
// noted); without one the input is UTF-8 when all of it is well-formed
// UTF-8, and Big5 otherwise. Until that is known the rows go to the sink as
// UTF-8; should a byte show that the input is not, the sink starts again
// (Restart(kBig5)) and the input is read again from its first byte. The
// sink is neither committed nor discarded here: that is the caller's, after
// looking at the counts. An input whose text starts with a NUL character
// (kTextStartBytes) is refused (kRefused, kNotTextRefusal).
[[nodiscard]] ClassListOutcome ConvertClassList(ByteSource& input, const EquivalenceTable& table,
                                                ClassListSink& sink, HeaderRule header_rule);

// Whether a finished class list held a candidate: a row converted or one
// reported in 備註. A list without one is discarded, with NoCandidatesText.
[[nodiscard]] bool HasCandidates(const ClassListCounts& counts);

// The message of a class list without a single candidate:
// "輸入檔沒有考生資料：NAME" (`name` as it is to be shown).
[[nodiscard]] std::string NoCandidatesText(std::string_view name);

// What a finished class list tells besides its rows: one sentence for the
// rows that could not be converted and one for those with a character that
// could not be read, each naming its count; none when every row is fine.
[[nodiscard]] std::vector<std::string> ClassListNotices(const ClassListCounts& counts);

// What the page says of a converted class list: "已換算 N 列", then each of
// ClassListNotices after "；".
[[nodiscard]] std::string ClassListSummary(const ClassListCounts& counts);

// The largest class list a page converts: its bytes, and its rows (the
// header, candidates and blank rows), so that the rows it keeps to show
// stay within tens of megabytes.
inline constexpr std::int64_t kMaxPageClassListBytes = 20'000'000;
inline constexpr std::int64_t kMaxPageClassListRows = 100'000;

// The message of a class list over those limits, naming it (`name` as it is
// to be shown) and the limits: "NAME 太大：這個頁面只換算 20 MB、100,000 列以內的
// 班級名單；更大的名單請用 tesselin-cli batch 換算".
[[nodiscard]] std::string ClassListTooLargeText(std::string_view name);

// Whether the rows of `counts` are more than a page converts.
[[nodiscard]] bool OverPageRows(const ClassListCounts& counts);

// What a page says while a class list converts: "換算中：已讀 N 列".
[[nodiscard]] std::string ClassListProgressText(const ClassListCounts& counts);

// What a page says of a class list whose conversion was stopped:
// "已停止換算 NAME".
[[nodiscard]] std::string ClassListStoppedText(std::string_view name);

// What a page says of a class list it could not read: "讀不到 NAME：REASON".
[[nodiscard]] std::string ClassListUnreadText(std::string_view name, std::string_view reason);

// A class list whose text holds a NUL character (U+0000, or a zero byte of
// an input that is not UTF-16) among its first kTextStartBytes bytes is
// refused as a whole: it is no text (a workbook, a picture), or UTF-16
// without its byte-order mark, whose encoding cannot be told.
inline constexpr std::size_t kTextStartBytes = 32;
inline constexpr char kNotTextRefusal[] =
    "檔案開頭有 NUL 字元，不是文字檔（或是開頭沒有位元組順序記號的 UTF-16，無法判斷編碼）："
    "班級名單要是 CSV 或 TSV 文字檔，UTF-8、Big5 或有位元組順序記號的 UTF-16；Excel "
    "活頁簿請先另存成「CSV UTF-8」";

// What the page says of a class list given before any import.
inline constexpr char kClassListNeedsImport[] = "請先匯入資料，再換算班級名單";

// The name of the file a page offers for the class list `name`: its name
// without the extension, then "-換算結果." and `extension` ("三年一班.csv"
// and "csv" give "三年一班-換算結果.csv", "xlsx" "三年一班-換算結果.xlsx").
[[nodiscard]] std::string ClassListOutputName(std::string_view name, std::string_view extension);

// True when the class list had a row that is not fine (a note other than
// for a blank row): the command's status is then a failure.
[[nodiscard]] inline bool HasProblemRows(const ClassListCounts& counts) {
  return counts.reported + counts.unreadable > 0;
}

}  // namespace tesselin
