#pragma once

#include <QString>
#include <array>
#include <string>
#include <string_view>

namespace tesselin::ui {

// UTF-8 text of the core to and from the windows' texts.
inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToUtf8(const QString& text) {
  return text.toStdString();
}

// The 21 exam groups of the group list, in their order.
inline constexpr std::array<const char*, 21> kGroups = {
    "機械群",   "動力機械", "電機類",   "電子類", "化工群",   "土木建築", "設計群",
    "工程管理", "商管群",   "衛生護理", "食品群", "家政幼保", "家政生活", "農業群",
    "外語英語", "外語日語", "餐旅群",   "海事群", "水產群",   "藝術影視", "資管類"};

// The instruction text of the instructions window, 18 lines.
QString InstructionText();

// The note on the two specialty scores, three lines, as built by appending
// its three pieces one after the other to `caption`.
QString SpecialtyNote(QString caption);

// The two credit lines of the instructions window.
QString CreditLine1();
QString CreditLine2();

}  // namespace tesselin::ui
