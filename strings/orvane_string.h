#pragma once
// Every user-visible text of the programs, in one table. Texts are UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::str {

// Item categories (Category 0, 1, 2).
inline constexpr std::string_view kCategoryFile = "File";
inline constexpr std::string_view kCategoryFolder = "Folder";
inline constexpr std::string_view kCategoryRegistry = "Registry";

// Item timings (Timing 0..3).
inline constexpr std::string_view kTimingAlways = "常時";
inline constexpr std::string_view kTimingCompleteOnly = "完全のみ";
inline constexpr std::string_view kTimingRealtime = "リアルタイム";
inline constexpr std::string_view kTimingNever = "しない";

// Run modes (0 standard, 1 complete, 2 real-time).
inline constexpr std::string_view kRunModeStandard = "標準";
inline constexpr std::string_view kRunModeComplete = "完全";
inline constexpr std::string_view kRunModeRealtime = "リアルタイム";

inline constexpr std::string_view kYes = "はい";
inline constexpr std::string_view kNo = "いいえ";
inline constexpr std::string_view kKeep = "保持";
inline constexpr std::string_view kSynchronize = "同期";

// The name of the archive that holds a compressed item or history generation.
inline constexpr std::string_view kArchiveName = "Orvane.lzh";
// The face every window uses.
inline constexpr std::string_view kFontFace = "MS UI Gothic";

// The resident program's application title: set on its application window, searched for by
// a second instance, by the engine (owner of its message boxes) and by the uninstaller.
inline constexpr std::string_view kApplicationTitle = "Orvane for Windows 9x/NT; Resident Program";

// The engine's message boxes.
inline constexpr std::string_view kParameterErrorCaption = "Parameter Error";
inline constexpr std::string_view kParameterErrorText =
    "Please use Orvane to start this process.\r\n\r\nIf you want to use this process "
    "individually, please read \"Orvane Administrator Resource Kit (OARK)\". For more "
    "information, read help.";
inline constexpr std::string_view kProjectNotFoundCaption = "Project Not Found";
inline constexpr std::string_view kProjectNotFoundText =
    "Specified project does not exist.\r\nPlease set the path which the project is really exist.";
inline constexpr std::string_view kDestinationLabelCaption = "ディスティネーションボリュームエラー";
inline constexpr std::string_view kDestinationLabelText =
    "ディスティネーションのボリュームラベルが異なります\r\nリムーバブルメディアの場合は，"
    "正しいメディアを挿入して下さい\r\n\r\n再試行しますか？ ([キャンセル] "
    "で実行をキャンセルします)";
inline constexpr std::string_view kHistoryLabelCaption = "履歴ディスティネーションボリュームエラー";
inline constexpr std::string_view kHistoryLabelText =
    "履歴ディスティネーションのボリュームラベルが異なります\r\nリムーバブルメディアの場合は，"
    "正しいメディアを挿入して下さい\r\n\r\n再試行しますか？ ([キャンセル] "
    "で実行をキャンセルします)";
inline constexpr std::string_view kRunConfirmCaption = "プロジェクト実行の確認";
// %s: the project's Name.
inline constexpr std::string_view kRunConfirmText =
    "プロジェクト %s を実行します\r\nよろしいですか？ ([いいえ] で実行をキャンセルします)";
inline constexpr std::string_view kDeleteConfirmCaption = "ディスティネーションファイル削除の確認";
// %s: the entry to remove.
inline constexpr std::string_view kDeleteConfirmText =
    "ソースで消去または移動したため\r\n%s を削除します\r\n\r\nよろしいですか？";
// Raised when an archive's extension names no supported archiver.
inline constexpr std::string_view kUnknownArchiveType = "Cannnot detect archive type.";

// Replaces the first "%s" of a text.
std::string Format1(std::string_view text, std::string_view arg);

// Display names by code; codes outside the table give an empty text.
std::string_view CategoryName(int category);
std::string_view TimingName(int timing);
std::string_view RunModeName(int mode);
inline std::string_view YesNo(bool v) {
    return v ? kYes : kNo;
}
inline std::string_view SynchronizeName(bool v) {
    return v ? kSynchronize : kKeep;
}

// The resident program.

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

// The tray icon, its menu and the version box.

// The administrator mode, the file association and the start-up shortcut.

// The select-and-run dialog and its time panel.

// Item rows and the drag-and-drop lists.

// The project editor.

// The properties dialog.

// The new-project dialog, the add-item wizard and the first start.

// The uninstaller.

inline constexpr std::string_view kUninstallerTitle = "Orvane Uninstaller";
// The first parameter of the second stage, compared case-sensitively.
inline constexpr std::string_view kUninstallWord = "Uninstall";
inline constexpr std::string_view kUninstallChoiceProgram = "&Program files (EXE/HELP files)";
inline constexpr std::string_view kUninstallChoiceProgramHint =
    "Delete all program files including engine file";
inline constexpr std::string_view kUninstallChoiceSettings = "&Setting data files (INI/PRJ file)";
inline constexpr std::string_view kUninstallChoiceSettingsHint =
    "Delete project list file and initialize file";
inline constexpr std::string_view kUninstallChoiceRegistry = "&Registry setting";
inline constexpr std::string_view kUninstallChoiceRegistryHint = "Delete registry setting";
inline constexpr std::string_view kUninstallChoiceProjects = "Pr&oject files and all related files";
inline constexpr std::string_view kUninstallChoiceProjectsHint =
    "Delete project/table/tat/update files described in _orvane.prj";
inline constexpr std::string_view kUninstallSelect =
    "Please select items which you want to uninstall.";
inline constexpr std::string_view kUninstallSearching = "Searching...";
inline constexpr std::string_view kUninstallButton = "Uninstall";
inline constexpr std::string_view kUninstallButtonHint =
    "Execute to uninstall - if you want to cancel close this window";
inline constexpr std::string_view kDetectingOrvaneCaption = "Detecting Orvane";
inline constexpr std::string_view kDetectingOrvaneText =
    "Orvane is still running.\r\nPlease close Orvane and delete shortcut in startup before using "
    "this uninstaller.";
inline constexpr std::string_view kFinalVerificationCaption = "Final Verification";
inline constexpr std::string_view kFinalVerificationText =
    "Uninstaller will move to temporally folder.\r\nIt'll take few seconds, so wait a moment."
    "\r\n\r\nAre you sure to uninstall \"Orvane\"?";
inline constexpr std::string_view kUninstallInProgress = "Uninstall is now under progress...";
inline constexpr std::string_view kUninstallDeleting = "Deleting...";
inline constexpr std::string_view kUninstallDeletingRegistry = "Deleting registry entry...";
inline constexpr std::string_view kUninstallCompleted = "Uninstall Completed.";
inline constexpr std::string_view kUninstallDeleteAtRestart =
    "This uninstaller will delete at the next starting.";
inline constexpr std::string_view kUninstallDeleteSoon =
    "This uninstaller will delete after a few seconds.";
// %s: the project list's path; then the system's text for the failed open.
inline constexpr std::string_view kUninstallListOpenError = "Cannot open file \"%s\". ";

// The resident program's start-up check of its help file; %s: the help file's path.
inline constexpr std::string_view kHelpFileMissingText =
    "ヘルプファイル %s が見つかりません\r\nOrvane をインストールし直して下さい";
// %s: the help file's path; then the title found and the title this program needs.
inline constexpr std::string_view kHelpFileVersionText =
    "ヘルプファイル %s の版がこのプログラムと合いません\r\n正しいヘルプファイルを入れ直して下さい"
    "\r\n\r\nヘルプファイル: %s\r\n必要な版: %s";

// The preview and the restore windows.

// The scheduler and real-time watching.

} // namespace orv::str
