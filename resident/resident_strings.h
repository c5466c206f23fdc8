#pragma once
// The resident program's own texts (UTF-8), as it shows and writes them.

#include <string_view>

namespace orv::str {

inline constexpr std::string_view kMainFormCaption = "Orvane Main Hiding Window";

inline constexpr std::string_view kInternalErrorCaption = "Orvane のインターナルエラー";

inline constexpr std::string_view kListMissingCaption = "Orvane プロジェクトリスト未検出";
inline constexpr std::string_view kListMissingText =
    "Orvane プロジェクトリストファイルが見つかりません\r\nプロジェクトリストを作成するため，"
    "最初の新規プロジェクトを作成します\r\n\r\nまた，初めての御利用の場合は，ヘルプをご覧に"
    "なること強くお勧めします\r\nヘルプをご覧になりますか？([はい] を強く推奨)";
inline constexpr std::string_view kHtmlHelpNoticeCaption = "HTML Help エラー時の対処";
inline constexpr std::string_view kHtmlHelpNoticeText =
    "このソフトウエアのヘルプは HTML Help で作成されています\r\n環境によっては表示できない"
    "ことがあります\r\n\r\nエラーメッセージが表示された場合は，添付の Readme.txt をご覧下さい";
// Said while this build has no new-project dialog to offer.
inline constexpr std::string_view kNoNewProjectDialogText =
    "新規プロジェクトを作成する画面は，このバージョンにはまだありません\r\n\r\n"
    "プロジェクトリスト \"%s\" にプロジェクトを登録してから，Orvane を起動し直して下さい\r\n"
    "Orvane を終了します";

inline constexpr std::string_view kStartupErrorCaption = "Orvane 起動エラー";
// %s: the help file's path.
inline constexpr std::string_view kForeignHelpFileText =
    "ヘルプファイル %s はこのプログラムのものではありません\r\n正しいヘルプファイルを入れ直して"
    "下さい";

inline constexpr std::string_view kProcessErrorCaption = "Process Error";
inline constexpr std::string_view kProcessErrorText =
    "Failed to open mirroring engine process\r\nError Code: ";
inline constexpr std::string_view kEngineMissingCaption = "ミラーリングエンジン未検出エラー";
// %s: the project's Name, then its path.
inline constexpr std::string_view kEngineMissingText =
    "ミラーリングエンジンが見つかりません\r\n次のプロジェクトの実行が指示されましたが，"
    "実行できませんでした\r\n\r\n実行できなかったプロジェクト:\r\n名前:\t%s\r\nパス:\t%s";

// The reason logged for an engine that ended without its end report; %s: its exit code.
inline constexpr std::string_view kEngineGoneReason =
    "ミラーリングエンジンが終了しました (終了コード %s)";

inline constexpr std::string_view kCancelRunsCaption = "キャンセルの選択";
inline constexpr std::string_view kCancelRunsText =
    "全てのプロジェクトの実行をキャンセルしますか？\r\n[いいえ] を選択すると，現在のプロジェ"
    "クトのみ実行を中止します";

inline constexpr std::string_view kLogMissingCaption = "ログファイル未検出";
inline constexpr std::string_view kLogMissingText =
    "ログファイルが見つかりません\r\n\r\nOrvane のプロパティでログ作成オプションを設定して"
    "下さい\r\n設定済みの場合は，バックアップを一度実行して下さい";

inline constexpr std::string_view kCopyright = "Copyright (C) Tarvix. All rights reserved.";

} // namespace orv::str
