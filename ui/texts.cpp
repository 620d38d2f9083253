/*
 * Builds the windows' fixed Chinese texts as QString values, taking only the version from the
 * runtime.
 */
#include "ui/texts.h"

#include <utility>

#include "runtime/version.h"

namespace tesselin::ui {

QString InstructionText() {
  // Each piece with the number of line breaks that follow it.
  static const std::array<std::pair<const char*, int>, 9> kPieces = {{
      {"使用前請確認：", 2},
      {"　　＊文字檔檔名為ＸＸＸ學年度原始成績(類群).txt", 2},
      {"　　＊程式與ＸＸＸ學年度原始成績(類群).txt ", 2},
      {"　　　　位於相同路徑（資料夾）", 3},
      {"使用方式：", 2},
      {"　　　１.輸入欲使用之類群", 2},
      {"　　　２.輸入成績年度，輸入完畢按下匯入資料", 2},
      {"　　　３.輸入您的統測各科成績，輸入完按下確認輸入", 2},
      {"　　　４.結果將出現於下方", 0},
  }};
  // The counts add up to 17 breaks, hence 18 lines; the last count, 0, appends an empty string, so
  // the text ends without a newline.
  QString text;
  for (const auto& [piece, breaks] : kPieces) {
    text += QString::fromUtf8(piece);
    text += QString(breaks, QLatin1Char('\n'));
  }
  return text;
}

// No break precedes the first piece, so it continues the caption's last line; an empty or one-line
// caption gives three lines.
QString SpecialtyNote(QString caption) {
  caption = caption + QStringLiteral("　專一專二請輸入") + QLatin1Char('\n');
  caption = caption + QStringLiteral("　加權前分數") + QLatin1Char('\n');
  caption = caption + QStringLiteral("　（滿分１００）");
  return caption;
}

QString CreditLine1() {
  return QStringLiteral("Tesselin 版本 ") + FromUtf8(ProgramVersion());
}

QString CreditLine2() {
  return QStringLiteral("統測成績換算工具・MIT 授權");
}

}  // namespace tesselin::ui
