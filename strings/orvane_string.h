#pragma once
// Every user-visible text of the programs, in one table. Texts are UTF-8.

#include <cstdint>
#include <initializer_list>
#include <optional>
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
// Removals held because the source looks wrong (an empty, half-gone or swapped source).
// %s: the files the run would have removed, then those in the item's destination.
inline constexpr std::string_view kHeldEmptySource =
    "ソースフォルダが空のため、削除を保留しました (削除されるはずだったファイル %s 個、"
    "ディスティネーションのファイル %s 個)";
// %s: the share in percent, the files to remove, those in the destination.
inline constexpr std::string_view kHeldMostlyGone =
    "ディスティネーションのファイルの %s% が削除されることになるため、削除を保留しました "
    "(削除されるはずだったファイル %s 個、ディスティネーションのファイル %s 個)";
// %s: the files the run would have removed.
inline constexpr std::string_view kHeldOtherSource =
    "ソースフォルダが前回の実行時とは別のフォルダに替わっているため、削除を保留しました "
    "(削除されるはずだったファイル %s 個)";
inline constexpr std::string_view kHeldAskCaption = "大量削除の確認";
// %s: the reason (one of the three above), the item's destination, a few of the files.
inline constexpr std::string_view kHeldAskText =
    "%s\r\n\r\nディスティネーション: %s\r\n\r\n削除されるファイルの例:\r\n%s\r\n"
    "これらのファイルを削除しますか？\r\n([いいえ] でファイルを残します)";
// The tray's command for removals that runs held, and its question per project.
inline constexpr std::string_view kMnuHeldRemovals = "保留中の削除を確認(&H)...";
inline constexpr std::string_view kHeldConfirmCaption = "保留中の削除の確認";
// %s: the project's name, then the reason the run gave (how many files and why).
inline constexpr std::string_view kHeldConfirmText =
    "プロジェクト [%s] の実行で、ファイルの削除を保留しました\r\n\r\n%s\r\n\r\n"
    "ソースの状態が正しい場合は、[はい] で削除を含めてプロジェクトをもう一度実行します。\r\n"
    "[いいえ] でファイルを残します (次の実行でも削除は保留されます)。";
// The held removals were left in place at the user's answer.
inline constexpr std::string_view kHeldDeclined = "ユーザの指示により削除しませんでした: %s";
// Raised when an archive's extension names no supported archiver.
inline constexpr std::string_view kUnknownArchiveType = "Cannnot detect archive type.";

// Reasons the engine ends a run with (end code 999), as the log and the user read them.
inline constexpr std::string_view kRunBadCommandLine = "エンジンのコマンドラインが正しくありません";
// %s: the project file, then the system's account of the failure.
inline constexpr std::string_view kRunProjectFileAccess =
    "プロジェクトのファイルにアクセスできません: %s (%s)";
inline constexpr std::string_view kRunInternalError = "内部エラー";
// %s: what failed in the program's own words (kept for a report to the maker).
inline constexpr std::string_view kRunInternalErrorWith = "内部エラー (%s)";
inline constexpr std::string_view kRunOutOfMemory = "メモリが足りません";
// %s: the system's account of a failed call.
inline constexpr std::string_view kRunSystemError = "システムエラー: %s";
// %s: which destination ("ディスティネーション" or "履歴ディスティネーション"), then its path.
inline constexpr std::string_view kRunPathBadCharacters = "%sに使えない文字が含まれています: %s";
inline constexpr std::string_view kRunPathNotFull =
    "%sがドライブ名またはネットワーク名から始まる完全なパスではありません: %s";
inline constexpr std::string_view kRunWhatDestination = "ディスティネーション";
inline constexpr std::string_view kRunWhatHistoryDestination = "履歴ディスティネーション";
inline constexpr std::string_view kRunNoDestination = "ディスティネーションが指定されていません";
// %s: the update list's path, then the system's account.
inline constexpr std::string_view kRunUpdateListRead = "更新リストを読み込めません: %s (%s)";
inline constexpr std::string_view kRunUpdateListWrite = "更新リストを書き込めません: %s (%s)";
// %s: the history destination, then the source folder it lies in.
inline constexpr std::string_view kRunHistoryInsideSource =
    "履歴ディスティネーションがソースフォルダの中にあります: %s (ソース: %s)";
// %s: the archive's path, then the archive's failure (one of the kArchive texts below).
inline constexpr std::string_view kRunArchiveOpen = "書庫を開けません: %s (%s)";
inline constexpr std::string_view kRunArchiveList = "書庫の内容を読み込めません: %s (%s)";
inline constexpr std::string_view kRunArchivePack = "書庫に格納できません: %s (%s)";
// %s: the plan file's path, then the system's account.
inline constexpr std::string_view kRunPreviewWrite = "プレビューの結果を書き込めません: %s (%s)";
// %s: the file whose copy was asked for.
inline constexpr std::string_view kRunCopyWithoutFolder = "複製先のフォルダがありません: %s";
inline constexpr std::string_view kRunFolderWithoutName = "作成するフォルダの名前がありません";
// %s: the table's index file, then the line that is not understood.
inline constexpr std::string_view kRunTableIndexBroken =
    "テーブルファイルの索引が壊れています: %s (%s)";
// The string mailbox in Orvane.ini has no free number.
inline constexpr std::string_view kRunMailboxFull =
    "メッセージ文字列の番号に空きがありません (Orvane.ini [MessageString])";
// What went wrong in an archive, by the archive layer's code. The system's account follows
// an input/output failure; the unknown type keeps the archiver's own words.
inline constexpr std::string_view kArchiveUnknownType = "書庫の種類を判別できません (%s)";
inline constexpr std::string_view kArchiveIo = "書庫の読み書きに失敗しました";
inline constexpr std::string_view kArchiveIoWith = "書庫の読み書きに失敗しました: %s";
inline constexpr std::string_view kArchiveBadHeader = "書庫のヘッダが壊れています";
inline constexpr std::string_view kArchiveBadChecksum = "書庫のヘッダのチェックサムが一致しません";
inline constexpr std::string_view kArchiveBadDataCrc = "書庫のデータのCRCが一致しません";
inline constexpr std::string_view kArchiveCorrupt = "書庫のデータが壊れています";
inline constexpr std::string_view kArchiveUnsupportedMethod = "対応していない圧縮方式です";
inline constexpr std::string_view kArchiveInvalidName = "書庫に格納できない名前です";
inline constexpr std::string_view kArchiveTooLarge = "4GB以上のファイルは書庫に格納できません";
inline constexpr std::string_view kArchiveNotFound = "書庫にその名前のファイルがありません";
inline constexpr std::string_view kArchiveOtherFailure = "書庫の処理に失敗しました";

// The progress window.
namespace progress {
inline constexpr const char* kUnknownItem = "(不明)";
inline constexpr const char* kPleaseWait = "お待ち下さい";
inline constexpr const char* kPreparing = "処理の準備をしています";
inline constexpr const char* kFirstTitle = "初期化しています - Orvane";
inline constexpr const char* kMenuHint = "キャンセル/位置設定などを行うメニューを表示します";
inline constexpr const char* kCancel = "キャンセル(&C)";
inline constexpr const char* kCancelHint = "実行をキャンセルします";
inline constexpr const char* kDetail = "詳細ダイアログ(&D)";
inline constexpr const char* kDisplayPosition = "表示位置変更(&P)";
inline constexpr const char* kVisible = "表示(&V)";
inline constexpr const char* kTimeLeftUnknown = "残り時間を計算しています";
// Captions of the position items R1, D1, T1, P1 and S1, by position 0..4.
inline constexpr const char* kPositions[5] = {"右下(&R)", "左下(&D)", "左上(&T)", "右上(&P)",
                                              "任意(&S)"};
// The window's situation line by step; %d: the position and the total of the counted steps.
inline constexpr const char* kStepInitialising = "初期化しています...";
inline constexpr const char* kStepListing = "ファイルをチェックしています...";
inline constexpr const char* kStepComparing = "差分を生成しています...";
inline constexpr const char* kStepCopying = "コピーしています (%d/%d)";
inline constexpr const char* kStepRemoving = "削除しています (%d/%d)";
inline constexpr const char* kStepHistory = "履歴を作成しています (%d/%d)";
inline constexpr const char* kStepRegistry = "レジストリを書き出しています...";
// The title while a project runs; %s: the run mode's name, the project's name.
inline constexpr std::string_view kRunningTitle = "%s [%s] を実行中 - Orvane";
// %s: the item's name.
inline constexpr std::string_view kItemLine = "アイテム %s を処理中です...";
// %d: the item's number, the items of the project.
inline constexpr const char* kCountLine = "アイテムの処理中 - %d / %d";
// A time left; %s: seconds; minutes and seconds (two figures); hours and minutes (two figures).
inline constexpr std::string_view kSecondsLeft = "約 %s 秒";
inline constexpr std::string_view kMinutesLeft = "約 %s 分 %s 秒";
inline constexpr std::string_view kHoursLeft = "約 %s 時間 %s 分";
// %s: files done, files planned, bytes done, bytes planned.
inline constexpr std::string_view kAmountLine = "ファイル %s / %s  %s / %s";
// %s: the size copied in a second.
inline constexpr std::string_view kSpeed = "%s/秒";
// %s: the time left as above.
inline constexpr std::string_view kTimeLeft = "残り %s";
} // namespace progress

// Replaces the first "%s" of a text.
std::string Format1(std::string_view text, std::string_view arg);
// Replaces each "%s" of a text by the next argument, in order; "%s" beyond them stay.
std::string FormatAll(std::string_view text, std::initializer_list<std::string_view> args);

// Display names by code; codes outside the table give an empty text.
std::string_view CategoryName(int category);
std::string_view TimingName(int timing);
std::string_view RunModeName(int mode);
// Why a run stopped, by its end code (1, 2, 3, 99, 999); none for the others.
std::optional<std::string_view> EndCodeReason(int endCode);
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

// The reason logged for an engine that went on without a report for too long; %s: minutes.
inline constexpr std::string_view kEngineSilentReason =
    "ミラーリングエンジンが %s 分間応答しなかったため終了させました";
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

// Log lines of the failures that the file-operation lines do not cover. %s: the key and the
// file of a registry export, a folder, a generation's folder and its new name, the reason.
inline constexpr std::string_view kLogRegistryFailed = "出力失敗: %s ->X %s\r\n理    由: %s";
inline constexpr std::string_view kLogFolderFailed = "作成失敗: %s\r\n理    由: %s";
// The log file's heading, a project block's heading and end, its file lines. %s: the project's
// name, the run mode's name, the time; a file line's paths, then the failure's reason.
inline constexpr std::string_view kLogTitle = "Orvane ログファイル";
inline constexpr std::string_view kLogProjectHeading =
    "名    前: %s\r\n種    別: %sモード\r\n実行開始: %s\r\n";
inline constexpr std::string_view kLogRunEnd = "実行終了: %s\r\n";
inline constexpr std::string_view kLogRunStopped = "実行中止: %s";
inline constexpr std::string_view kLogReason = "\r\n理    由: %s";
inline constexpr std::string_view kLogCopied = "複製成功: %s => %s";
inline constexpr std::string_view kLogCopyFailed = "複製失敗: %s ->X %s\r\n理    由: %s";
inline constexpr std::string_view kLogRemoved = "削除成功: %s";
inline constexpr std::string_view kLogRemoveFailed = "削除失敗: %s\r\n理    由: %s";
inline constexpr std::string_view kLogHistoryMoved = "履歴成功: %s => %s";
inline constexpr std::string_view kLogHistoryFailed = "履歴失敗: %s ->X %s\r\n理    由: %s";
inline constexpr std::string_view kLogRegistryExported = "Registry: %s -> %s";
// Why a run stopped, by end code (1, 2, 3, 99, 999).
inline constexpr std::string_view kLogEndProjectNotFound = "プロジェクトファイルが見つかりませんでした";
inline constexpr std::string_view kLogEndDestinationLabel = "ディスティネーションのラベルが異なりました";
inline constexpr std::string_view kLogEndHistoryLabel =
    "履歴ディスティネーションのラベルが異なりました";
inline constexpr std::string_view kLogEndCancelled = "ユーザにより実行がキャンセルされました";
inline constexpr std::string_view kLogEndFailure = "クリティカルなエラーにより中止されました";
// The internal error box. %s: the code, then the failure's message.
inline constexpr std::string_view kInternalErrorText =
    "次の内部エラーが発生しました\r\n\r\nコード: %s\r\nメッセージ: %s\r\n\r\n※このエラーが"
    "何度も表示されたときは，作者までご報告下さい\r\nまた，コードとメッセージをメモした後は，一"
    "旦終了してください";
// The removals of an item held because its source looked wrong. %s: the item's destination,
// the engine's account of why.
inline constexpr std::string_view kLogRemovalsHeld = "削除保留: %s\r\n理    由: %s";
inline constexpr std::string_view kLogSourceUnreadable =
    "読込失敗: %s\r\n理    由: %s\r\n備    考: ソースを読めなかったため，このアイテムでは何も削"
    "除していません";
inline constexpr std::string_view kLogGenerationMoveFailed = "履歴失敗: %s ->X %s\r\n理    由: %s";
inline constexpr std::string_view kLogGenerationRemoveFailed = "履歴失敗: %s\r\n理    由: %s";
inline constexpr std::string_view kLogOtherFailed = "失    敗: %s ->X %s\r\n理    由: %s";
inline constexpr std::string_view kLogOtherFailedOne = "失    敗: %s\r\n理    由: %s";
// A registry export that the end of its run left unfinished.
inline constexpr std::string_view kLogRegistryUnfinished = "実行が終了したため完了していません";
// %s: an end code that has no text of its own.
inline constexpr std::string_view kLogUnknownEnd = "実行中止: 終了コード %s";
// A catch-up run, after its project's header. %s: the due time it makes up for.
inline constexpr std::string_view kLogCatchUpRun =
    "遅延実行: %s の予定分 (プログラムの停止中またはスリープ中に過ぎていました)\r\n";
// The last line of a project's block. %s: files copied and their size, files removed, file
// operations failed and the size of the failed copies, items whose removals were held, the
// time the run took.
inline constexpr std::string_view kLogSummary =
    "結    果: 複製 %s 件 (%s)，削除 %s 件，失敗 %s 件 (%s)，削除保留 %s 件，所要時間 %s";
// The failures that the program keeps until the user has seen them. %d: their count.
inline constexpr std::string_view kFailureListCaption = "実行エラーの一覧";
inline constexpr std::string_view kFailureListText = "最近の実行で %d 件の失敗がありました";
inline constexpr std::string_view kFailureListMore = "ほか %d 件";
// %s: the log file's path.
inline constexpr std::string_view kLogOpenFailedCaption = "ログファイルを開けません";
inline constexpr std::string_view kLogOpenFailedText = "ログファイル %s を開けませんでした";

inline constexpr std::string_view kCopyright = "Copyright (C) Tarvix. All rights reserved.";

// The tray icon, its menu and the version box.
// Tooltips; the notification area keeps the first 62 characters. %s: a project's Name,
// %d: a count.
inline constexpr std::string_view kTrayStartingTip = "起動中 - Orvane";
inline constexpr std::string_view kTrayRunningTip = "[%s] を実行中";
inline constexpr std::string_view kTrayWaitingTip = " (%d 件待機)";
inline constexpr std::string_view kTrayAutomaticTip = "自動実行モードで待機中です - Orvane";
inline constexpr std::string_view kTrayManualTip = "手動実行モードで待機中です - Orvane";
// Failures of runs, shown until the user has seen them from the tray menu. %s: the projects,
// each in brackets.
inline constexpr std::string_view kTrayFailureTip = "%s の実行で %d 件失敗しました - Orvane";
inline constexpr std::string_view kTrayFailureBalloonTitle = "Orvane 実行エラー";
inline constexpr std::string_view kTrayFailureBalloonText =
    "%s の実行で %d 件の失敗がありました\r\nトレイメニューの [ログ表示] で内容を確認して下さい";
// Joins the names of several failed projects in the balloon.
inline constexpr std::string_view kTrayProjectSeparator = "，";
// Projects whose last good run (one without any failure) is older than their limit. %s: the
// projects, each in brackets; %d: the fewest days among them.
inline constexpr std::string_view kTrayStaleTip = "%s は %d 日以上正常に実行されていません";
// The next run the schedule starts: the project in brackets, then the user's date and time.
inline constexpr std::string_view kTrayNextRunTip = "次回: %s %s";
inline constexpr std::string_view kTrayStaleBalloonTitle = "Orvane バックアップの警告";
inline constexpr std::string_view kTrayStaleBalloonText =
    "正常に実行されていないプロジェクトがあります";
// One line per project: its name in brackets, then the date and time of its last good run and
// the days since; or the days since it is known, when it never ran well.
inline constexpr std::string_view kTrayStaleBalloonLine = "%s 最後の正常な実行: %s (%d 日前)";
inline constexpr std::string_view kTrayStaleBalloonNever =
    "%s %d 日間、正常に実行された記録がありません";
inline constexpr std::string_view kTrayStaleBalloonAdvice =
    "トレイメニューの [プロジェクトを選択して実行] で実行できます";

// The tray menu.
inline constexpr std::string_view kMnuProjectEditor = "プロジェクト編集(&P)...";
inline constexpr std::string_view kMnuAutomatic = "自動実行モード(&A)";
inline constexpr std::string_view kMnuSelectProject = "プロジェクトを選択して実行(&S)...";
inline constexpr std::string_view kMnuAdminMode = "管理者モード(&D)...";
inline constexpr std::string_view kMnuOrvanePorperty = "Orvane のプロパティ(&R)...";
inline constexpr std::string_view kMnuDisplayLog = "ログ表示(&G)";
inline constexpr std::string_view kMnuHelp = "ヘルプ(&H)";
inline constexpr std::string_view kMnuTerminate = "終了(&X)";
inline constexpr std::string_view kMnuOrvaneHelp = "Orvane のヘルプ(&H)";
inline constexpr std::string_view kMnuTrayIconHelp = "タスクトレイのアイコン(&T)";
inline constexpr std::string_view kMnuAbout = "バージョン情報(&A)";

// The version box. %s: a version such as "1.0.0", then a build number.
inline constexpr std::string_view kVersionBoxCaption = "バージョン情報";
inline constexpr std::string_view kVersionBoxProduct = "Orvane for Windows 9x/NT";
inline constexpr std::string_view kVersionBoxResident = "常駐プログラム  バージョン %s (ビルド %s)";
inline constexpr std::string_view kVersionBoxEngine =
    "ミラーリングエンジン  バージョン %s (ビルド %s)";
inline constexpr std::string_view kVersionBoxEngineMissing =
    "ミラーリングエンジン  バージョン情報を読めません";
inline constexpr std::string_view kVersionBoxOk = "OK";

// The administrator mode, the file association and the start-up shortcut.
// The file type of project files, as the shell lists it.
inline constexpr std::string_view kProjectFileTypeDescription = "Orvane プロジェクトファイル";
// Asked at the first start of a user.
inline constexpr std::string_view kStartupQuestionCaption = "スタートアップへの登録";
inline constexpr std::string_view kStartupQuestionText =
    "Orvane を Windows 起動時に同時に起動するようにしますか？\r\n後で [Orvane のプロパティ] "
    "で登録/登録解除することが出来ます";

// The administrator dialog (the main form shown).
inline constexpr std::string_view kAdminCaption = "Orvane Administrator Mode Configuration";
inline constexpr std::string_view kAdminWarning =
    "**Warning**  Clicking [X] button at the title bar will close Orvane itself. To close this "
    "dialog, press [OK] or [Cancel] button.";
inline constexpr std::string_view kAdminPasswordGroup = "Password";
inline constexpr std::string_view kAdminPasswordLabel = "&Password:";
inline constexpr std::string_view kAdminConfirmLabel = "Password (&Confirm):";
inline constexpr std::string_view kAdminSetPassword = "&Set Password";
inline constexpr std::string_view kAdminSettingGroup = "Administrator Mode Setting";
inline constexpr std::string_view kAdminDisabledSetting = "Disabled to change all &Settings";
inline constexpr std::string_view kAdminDisabledExecute = "Disabled to &Execute manually && Exit";
inline constexpr std::string_view kAdminDisabledTaskTray = "Disabled to stay in &Task tray";
inline constexpr std::string_view kAdminHotkeyLabel = "Admin Config &Hotkey:";
inline constexpr std::string_view kAdminHotkeyHint =
    "This setting will popup this window for administrator";
inline constexpr std::string_view kAdminModeCheck = "&Administrator Mode";
inline constexpr std::string_view kAdminChangePassword = "Change passwo&rd";
inline constexpr std::string_view kAdminOk = "OK";
inline constexpr std::string_view kAdminCancel = "Cancel";
inline constexpr std::string_view kAdminHelp = "Help";
inline constexpr std::string_view kAdminNoPasswordCaption = "Administrator Password";
inline constexpr std::string_view kAdminNoPasswordText =
    "Administrator password has not inputed yet.\r\nAdministrator Mode will enable after "
    "setting your password.\r\n\r\n(You can change it after by choosing [Change Password])";
inline constexpr std::string_view kAdminPasswordsDifferCaption = "Password Not Agree";
inline constexpr std::string_view kAdminPasswordsDifferText =
    "Password is not correct.\r\nPlease retry to input both boxes.";
inline constexpr std::string_view kAdminPasswordWrongCaption = "Password Incorrect";
inline constexpr std::string_view kAdminPasswordWrongText =
    "Password is incorrect.\r\nPlease input again.";

// The select-and-run dialog and its time panel.
inline constexpr std::string_view kSelectCaption = "実行するプロジェクトの選択";
inline constexpr std::string_view kSelectTimeCaption = "時間の設定";
inline constexpr std::string_view kSelectListLabel = "実行するプロジェクトの選択(&S)";
inline constexpr std::string_view kSelectListHint = "実行するプロジェクトを選択します";
inline constexpr std::string_view kSelectOkHint = "選択したプロジェクトを実行します";
inline constexpr std::string_view kSelectAll = "すべて(&A)";
inline constexpr std::string_view kSelectAllHint =
    "選択/非選択に関わらず，全てのプロジェクトを実行します";
inline constexpr std::string_view kTimeSetHeading = "時刻条件の設定";
inline constexpr std::string_view kTimeDayLabel = "日にち(&D):";
inline constexpr std::string_view kTimeDayNote = "(0にすると無視)";
inline constexpr std::string_view kTimeDayHint =
    "日にちを設定します(0にすると，日にちには依存しなくなります)";
inline constexpr std::string_view kTimeTimeLabel = "時間(&T):";
inline constexpr std::string_view kTimeTimeNote = "(秒設定は無視)";
inline constexpr std::string_view kTimeTimeHint = "時間を指定します(秒設定は意味を持ちません)";
inline constexpr std::string_view kTimeWeekDayLabel = "曜日(&W):";
inline constexpr std::string_view kTimeWeekDayHint = "実行する曜日を指定します";
// Entry 0 is Sunday.
inline constexpr std::string_view kWeekDayNames[7] = {"日曜日", "月曜日", "火曜日", "水曜日",
                                                      "木曜日", "金曜日", "土曜日"};
inline constexpr std::string_view kWeekDaySelectAll = "全選択(&A)";
inline constexpr std::string_view kWeekDaySelectAllHint = "曜日を全て選択します";
inline constexpr std::string_view kWeekDayRelease = "全解除(&R)";
inline constexpr std::string_view kWeekDayReleaseHint = "曜日を全て選択解除します";
inline constexpr std::string_view kSelectOkButton = "OK";
inline constexpr std::string_view kSelectCancelButton = "キャンセル";
inline constexpr std::string_view kSelectHelpButton = "ヘルプ(&H)";
// The columns of the project choice: the project, and the date and time of its last good run
// (a run without any failure), or "なし".
inline constexpr std::string_view kSelectProjectColumn = "プロジェクト";
inline constexpr std::string_view kSelectLastGoodColumn = "最後の正常な実行";
inline constexpr std::string_view kSelectNoGoodRun = "なし";

// Item rows and the drag-and-drop lists.
// The headers of the item list's columns: the caption, then sub-items 0 to 8.
inline constexpr std::string_view kItemColumnHeaders[10] = {
    "種別",   "実行", "対象アドレス", "サブフォルダ検索", "検索マスク", "除外マスク",
    "同期設定", "テーブル使用", "圧縮", "ディスティネーションサブフォルダ"};
// A column that does not apply to the row's category.
inline constexpr std::string_view kNotApplicable = "-";
// The folder name of a folder item whose address gives no usable character.
inline constexpr std::string_view kFallbackFolderName = "Folder";
inline constexpr std::string_view kSubFolderTakenCaption = "設定済みのディスティネーションサブフォルダ";
inline constexpr std::string_view kSubFolderTakenText =
    "既に他のファイル/フォルダアイテムにて，同じサブフォルダが設定されています\r\n少なくとも一つの"
    "フォルダアイテムと同じ設定になっていると，正常に動作しなくなります\r\n\r\n設定されたディスティ"
    "ネーションサブフォルダに連番を降りますか？\r\n\r\n※[いいえ] を選択すると，再度入力できます";
inline constexpr std::string_view kSubFolderReenterCaption = "ディスティネーションサブフォルダの再入力";
inline constexpr std::string_view kSubFolderReenterPrompt =
    "重ならないディスティネーションサブフォルダを指定してください";
inline constexpr std::string_view kDropAtEndCaption = "追加場所";
inline constexpr std::string_view kDropAtEndText =
    "一番最後の項目です\r\nこの項目の後ろに追加しますか(一番最後にしますか)？";

// The project editor.
inline constexpr std::string_view kEditorCaption = "Orvane プロジェクト編集";
inline constexpr std::string_view kEditorMainBand = "メイン";
inline constexpr std::string_view kEditorItemBand = "編集";
inline constexpr std::string_view kEditorFolderPage = "アドレス指定";
inline constexpr std::string_view kEditorProjectListPage = "プロジェクトリスト";
inline constexpr std::string_view kEditorSaveAsFilter =
    "Orvane プロジェクトファイル(*.ovp)|*.ovp|全てのファイル(*.*)|*.*";
inline constexpr std::string_view kEditorSaveAsTitle = "プロジェクトに名前を付けて保存";
// %s: the file a copy would replace.
inline constexpr std::string_view kEditorSaveAsReplaceText =
    "%s は既に存在します\r\n置き換えますか？";
// %s: the file the copy was to be written to; %s: the system's reason.
inline constexpr std::string_view kEditorSaveAsFailedText =
    "プロジェクトを %s に保存できませんでした\r\n%s";
// %s: the project's name; %d: the number of rows.
inline constexpr std::string_view kEditorProjectStatus =
    "プロジェクト [%s] を開いています - %d 件含まれています";
// %s: the address of the selected row; %d: the number of rows.
inline constexpr std::string_view kEditorSelectionStatus = "[%s] を選択中 - %d 件含まれています";
inline constexpr std::string_view kMeaninglessCaption = "無意味な設定を検出";
// %s: the row's address.
inline constexpr std::string_view kMeaninglessText =
    "%s は完全のみアイテムですが，テーブル機能も設定されています\r\nこの利用法では効率があがりま"
    "せん(テーブルは標準時に効果あり)\r\n\r\nテーブル機能を使用しないように設定します";
inline constexpr std::string_view kSaveProjectCaption = "プロジェクトの保存";
inline constexpr std::string_view kSaveProjectText =
    "プロジェクトが変更されています\r\n保存しますか？";
// A window's result whose project (or row) is no longer there: nothing is written.
inline constexpr std::string_view kEditTargetGoneCaption = "変更先が見つかりません";
// %s: the project's name.
inline constexpr std::string_view kProjectGoneText =
    "プロジェクト [%s] はプロジェクトリストにもう含まれていません\r\nこの変更はどのプロジェクトにも"
    "書き込まれません";
// %s: the row's address.
inline constexpr std::string_view kItemGoneText =
    "アイテム [%s] は編集中のプロジェクトにもう含まれていません\r\nこの変更は書き込まれません";
// %s: the project's name, then its file.
inline constexpr std::string_view kProjectFileGoneText =
    "プロジェクト [%s] のファイルが見つかりません\r\n%s\r\n\r\n変更は保存できませんでした";
inline constexpr std::string_view kRevertCaption = "読込時の状態に戻す確認";
inline constexpr std::string_view kRevertText =
    "現在編集中のプロジェクトを前回保存した状態に戻します\r\nこの操作はやり直しがききません\r\n"
    "\r\n実行してよろしいですか？";
inline constexpr std::string_view kCheckSourceCaption = "ソースアイテムのチェック実行の確認";
inline constexpr std::string_view kCheckSourceText =
    "現在編集中のプロジェクトのソースアイテムを全てチェックします\r\n登録されたアドレスが存在しない"
    "アイテムは，自動的に削除されます\r\n\r\n実行してよろしいですか？";
inline constexpr std::string_view kClearLogCaption = "ログクリアの確認";
inline constexpr std::string_view kClearLogText = "ログをクリアします。よろしいですか？";

// The editor's actions: caption and hint (short part, "|", long part).
inline constexpr std::string_view kActNewProject = "新規プロジェクト(&N)...";
inline constexpr std::string_view kActNewProjectHint =
    "新規プロジェクト|新規プロジェクト作成ダイアログを表示します";
inline constexpr std::string_view kActSaveProject = "プロジェクトの保存(&S)";
inline constexpr std::string_view kActSaveProjectHint =
    "プロジェクトの保存|現在編集中のプロジェクトを保存します";
inline constexpr std::string_view kActSaveAs = "プロジェクトを別名で保存(&A)...";
inline constexpr std::string_view kActSaveAsHint =
    "別名で保存|現在編集中のプロジェクトに名前を付けて保存します(リストには影響ありません)";
inline constexpr std::string_view kActCopy = "コピー(&C)";
inline constexpr std::string_view kActCopyHint = "コピー|選択しているアイテムをコピーします";
inline constexpr std::string_view kActCut = "切り取り(&T)";
inline constexpr std::string_view kActCutHint = "切り取り|選択指定あるアイテムを切り取ります";
inline constexpr std::string_view kActPaste = "貼り付け(&P)";
inline constexpr std::string_view kActPasteHint =
    "貼り付け|編集中のプロジェクトにアイテムを貼り付けます";
inline constexpr std::string_view kActDelete = "削除(&D)";
inline constexpr std::string_view kActDeleteHint = "削除|選択しているアイテムを削除します";
inline constexpr std::string_view kActSelectAll = "全て選択(&A)";
inline constexpr std::string_view kActSelectAllHint =
    "全て選択|編集中のプロジェクトのアイテムを全て選択します";
inline constexpr std::string_view kActItemProperty = "プロパティ(&R)";
inline constexpr std::string_view kActItemPropertyHint =
    "アイテムのプロパティ|選択アイテムのプロパティを設定します";
inline constexpr std::string_view kActAddSourceItem = "ファイル/フォルダ アイテムの追加(&S)...";
inline constexpr std::string_view kActAddSourceItemHint =
    "ファイル/フォルダ アイテムの追加|ファイルまたはフォルダアイテムをリストへ追加します";
inline constexpr std::string_view kActAddRegItem = "レジストリ アイテムの追加(&G)...";
inline constexpr std::string_view kActAddRegItemHint =
    "レジストリアイテムの追加|レジストリアイテムをリストへ追加します";
inline constexpr std::string_view kActUndo = "読込時の状態に戻す(&U)";
inline constexpr std::string_view kActUndoHint = "アンドゥ|読込時の状態へと戻します(アンドゥ相当)";
inline constexpr std::string_view kActCheckSource = "無効なソースを削除(&C)";
inline constexpr std::string_view kActCheckSourceHint =
    "無効なソースをチェック|無効なソースをチェックして，不要なアイテムを消去します";
inline constexpr std::string_view kActActive = "アクティブ(&A)";
inline constexpr std::string_view kActActiveHint =
    "アクティブ|編集中のプロジェクトについてのアクティブ設定を切り替えます";
inline constexpr std::string_view kActProjectProperty = "プロパティ(&R)";
inline constexpr std::string_view kActProjectPropertyHint =
    "プロジェクトのプロパティ|プロジェクトのプロパティを編集します";
inline constexpr std::string_view kActAutomatic = "自動実行モード(&A)";
inline constexpr std::string_view kActAutomaticHint =
    "自動実行モード|全てのプロジェクトについて自動実行するかどうかを設定します";
inline constexpr std::string_view kActOrvaneProperty = "Orvane のプロパティ(&R)...";
inline constexpr std::string_view kActOrvanePropertyHint =
    "Orvane のプロパティ|Orvane 全体のプロパティを設定します";
inline constexpr std::string_view kActHelp = "ヘルプ(&H)";
inline constexpr std::string_view kActHelpHint = "ヘルプ|ヘルプの目次を表示します";

// The editor's menus: the menu titles, then the entries that are not actions.
inline constexpr std::string_view kMenuFile = "ファイル(&F)";
inline constexpr std::string_view kMenuItem = "アイテム(&I)";
inline constexpr std::string_view kMenuProject = "プロジェクト(&P)";
inline constexpr std::string_view kMenuTool = "ツール(&T)";
inline constexpr std::string_view kMenuHelp = "ヘルプ(&H)";
inline constexpr std::string_view kMenuClose = "閉じる(&X)";
inline constexpr std::string_view kMenuCloseHint = "プロジェクト編集を閉じます";
inline constexpr std::string_view kMenuQuit = "Orvane の終了(&Q)";
inline constexpr std::string_view kMenuQuitHint = "Orvane 自身を終了させます";
inline constexpr std::string_view kMenuAccess = "アクセス(&S)";
inline constexpr std::string_view kMenuAccessHint = "選択アイテムにアクセスします";
inline constexpr std::string_view kMenuOpenSource = "ソースを開く(&O)";
inline constexpr std::string_view kMenuOpenSourceHint = "選択アイテムのソース側を開きます";
inline constexpr std::string_view kMenuOpenDestination = "ディスティネーションを開く(&D)";
inline constexpr std::string_view kMenuOpenDestinationHint =
    "選択アイテムのディスティネーションを開きます";
inline constexpr std::string_view kMenuSelectProject = "プロジェクトを選択して実行(&S)...";
inline constexpr std::string_view kMenuSelectProjectHint = "プロジェクトを選択して手動実行します";
inline constexpr std::string_view kMenuClearLog = "ログファイルをクリア(&L)...";
inline constexpr std::string_view kMenuClearLogHint =
    "ログファイルをクリアします。追記時はたまにこのコマンドを実行して下さい";
inline constexpr std::string_view kMenuRegisterAssociation = "関連付けの再登録(&L)";
inline constexpr std::string_view kMenuRegisterAssociationHint =
    "プロジェクトファイルの関連づけを再度登録します";
inline constexpr std::string_view kMenuOrvaneHelp = "Orvane のヘルプ(&H)";
inline constexpr std::string_view kMenuEditorHelp = "Orvane プロジェクト編集 のヘルプ(&S)...";
inline constexpr std::string_view kMenuAbout = "バージョン情報(&A)...";

// The editor's demonstration program, which stands in simple questions for the windows that
// it does not carry (the add-item wizard, the new-project dialog).
inline constexpr std::string_view kDemoAddItemCaption = "アイテムの追加 (デモ)";
inline constexpr std::string_view kDemoAddItemPrompt = "追加するファイルまたはフォルダのパス:";
inline constexpr std::string_view kDemoAddRegCaption = "レジストリアイテムの追加 (デモ)";
inline constexpr std::string_view kDemoAddRegPrompt = "追加するレジストリキーの名前:";
inline constexpr std::string_view kDemoNewProjectCaption = "新規プロジェクト (デモ)";
inline constexpr std::string_view kDemoNewProjectPrompt = "新しいプロジェクトの名前:";

// The item tool bar's buttons, by timing code and then the four flags.
inline constexpr std::string_view kTlbExecAlwaysHint =
    "常時|選択しているアイテムを常時実行に設定します";
inline constexpr std::string_view kTlbExecPerfectHint =
    "完全のみ|選択しているアイテムを完全のみ実行に設定します";
inline constexpr std::string_view kTlbExecRealtimeHint =
    "リアルタイム|選択しているアイテムをリアルタイム実行に設定します";
inline constexpr std::string_view kTlbExecNoneHint =
    "しない|選択しているアイテムを実行しないようにします";
inline constexpr std::string_view kTlbSubFolderHint =
    "サブフォルダ検索|選択しているアイテムをサブフォルダ検索にします(フォルダアイテムのみ)";
inline constexpr std::string_view kTlbSyncHint =
    "同期|選択しているアイテムを同期にします(フォルダアイテムのみ)";
inline constexpr std::string_view kTlbUseTableHint =
    "テーブル使用|選択しているアイテムをテーブル使用にします(フォルダアイテムのみ)";
inline constexpr std::string_view kTlbCompressHint =
    "圧縮|選択しているアイテムを圧縮指定にします(レジストリアイテム以外)";

// The properties dialog.
inline constexpr std::string_view kPropFontFace = "MS UI Gothic";
inline constexpr std::string_view kPropOk = "OK";
inline constexpr std::string_view kPropCancel = "キャンセル";
inline constexpr std::string_view kPropHelp = "ヘルプ";
inline constexpr std::string_view kPropEllipsis = "...";
// Page tabs.
inline constexpr std::string_view kPropTabItem = "アイテム";
inline constexpr std::string_view kPropTabProjectGeneral = "全般";
inline constexpr std::string_view kPropTabProjectTrigger = "トリガ";
inline constexpr std::string_view kPropTabProjectHigh = "高度";
inline constexpr std::string_view kPropTabGeneral = "全般";
inline constexpr std::string_view kPropTabActiveList = "プロジェクトリスト";
inline constexpr std::string_view kPropTabIdle = "高度";
// Captions; %s: the project's name, the item's address.
inline constexpr std::string_view kPropProjectCaption = "プロジェクト [%s] のプロパティ";
inline constexpr std::string_view kPropItemCaption = "アイテム [%s] のプロパティ";
inline constexpr std::string_view kPropProgramCaption = "Orvane のプロパティ";

// Project, page "全般".
inline constexpr std::string_view kPropGrpProjectGeneral = "プロジェクト全般の設定";
inline constexpr std::string_view kPropGrpConfirm = "確認";
inline constexpr std::string_view kPropLblProjectName = "名前(&N):";
inline constexpr std::string_view kPropHintProjectName =
    "プロジェクトの名前を設定します(他と重ならないようにして下さい)";
inline constexpr std::string_view kPropLblDestination = "ディスティネーション(&D):";
inline constexpr std::string_view kPropHintDestination =
    "ディスティネーション(バックアップ先)を設定します";
inline constexpr std::string_view kPropLblHistoryDestination = "履歴ディスティネーション(&T):";
inline constexpr std::string_view kPropHintHistoryDestination =
    "履歴ディスティネーション(履歴バックアップ先)を指定します";
inline constexpr std::string_view kPropLblPerfectInterval = "完全実行の間隔(&P):";
inline constexpr std::string_view kPropHintPerfectInterval =
    "完全実行の間隔を指定します(0で毎回完全/nで標準実行n回の次に完全/-1で完全無し)";
inline constexpr std::string_view kPropLblMaxHistory = "履歴の最大数(&M):";
inline constexpr std::string_view kPropHintMaxHistory =
    "履歴の最大数を指定します(0で履歴は作りません)";
inline constexpr std::string_view kPropChkCompressProject = "履歴は全て圧縮する(&C)";
inline constexpr std::string_view kPropHintCompressProject = "履歴は全て圧縮するようにします";
inline constexpr std::string_view kPropChkConfirmFileCheck =
    "プロジェクトを実行する前に確認する(&V)";
inline constexpr std::string_view kPropHintConfirmFileCheck =
    "プロジェクトを実行する前に確認するようにします。また，ボリュームチェックと併用すると，"
    "メディアが挿入されてから実行するように出来ます";
inline constexpr std::string_view kPropChkConfirmMirroring =
    "ディスティネーションのファイル削除時に確認する(&R)";
inline constexpr std::string_view kPropHintConfirmMirroring =
    "ディスティネーション側のファイル削除時に毎回尋ねるようにします";
// The drive types of GetDriveType, 0 to 6.
inline constexpr std::string_view kPropDriveTypes[7] = {
    "不明なドライブ", "ドライブが存在しません", "リムーバブルメディア", "固定ディスク",
    "ネットワークドライブ", "CD-ROM ドライブ", "RAM ディスク"};
inline constexpr std::string_view kPropPickDestination =
    "ディスティネーションのフォルダを選択して下さい";
inline constexpr std::string_view kPropPickHistoryDestination =
    "履歴ディスティネーションのフォルダを選択して下さい";

// Project, page "トリガ".
inline constexpr std::string_view kPropGrpBasicTrigger = "基本トリガ";
inline constexpr std::string_view kPropGrpAutoTrigger = "自動実行トリガ";
inline constexpr std::string_view kPropChkActive = "アクティブ(&V)";
inline constexpr std::string_view kPropHintActive =
    "プロジェクトをアクティブにするかどうかを指定します";
inline constexpr std::string_view kPropChkExecuteOnStarting = "起動直後にも実行する(&T)";
inline constexpr std::string_view kPropHintExecuteOnStarting = "起動直後も実行するようにします";
inline constexpr std::string_view kPropChkCatchUp = "停止中・スリープ中に過ぎた予定を後で実行する(&U)";
inline constexpr std::string_view kPropHintCatchUp =
    "Orvane の停止中やスリープ中に過ぎた時間指定・間隔指定の実行を，起動またはスリープ解除の約 "
    "2 分後に一度だけ行います";
inline constexpr std::string_view kPropChkInterval = "間隔指定(&I)";
inline constexpr std::string_view kPropHintInterval =
    "トリガとして間隔指定を使います(詳細はヘルプを)";
inline constexpr std::string_view kPropLblInterval = "分おきに実行(&N)";
inline constexpr std::string_view kPropHintSpeInterval = "時間間隔を指定します";
inline constexpr std::string_view kPropChkSetTime = "時間指定(&S)";
inline constexpr std::string_view kPropHintSetTime =
    "トリガとして時間指定を使います(詳細はヘルプを)";
inline constexpr std::string_view kPropColDay = "日";
inline constexpr std::string_view kPropColTime = "時間";
inline constexpr std::string_view kPropColWeekDay = "曜日";
inline constexpr std::string_view kPropHintTimeSetting =
    "設定している時間を表示します(選択してから右のボタンで操作できます)";
inline constexpr std::string_view kPropBtnAdd = "追加(&A)";
inline constexpr std::string_view kPropHintAdd = "新しい時間を追加します";
inline constexpr std::string_view kPropBtnChange = "変更(&C)";
inline constexpr std::string_view kPropHintChange = "選択している時間を変更します";
inline constexpr std::string_view kPropBtnDelete = "削除(&D)";
inline constexpr std::string_view kPropHintDelete = "選択している時間を消します";
inline constexpr std::string_view kPropChkOnIdle = "アイドル時指定(&E)";
inline constexpr std::string_view kPropHintOnIdle =
    "トリガとしてアイドル時指定を使います(詳細はヘルプを)";
inline constexpr std::string_view kPropLblIdle = "分アイドル状態が続いたとき(&L)";
// The short weekday names, Sunday first.
inline constexpr std::string_view kPropWeekDays[7] = {"日", "月", "火", "水", "木", "金", "土"};

// Project, page "高度".
inline constexpr std::string_view kPropGrpDestinationCheck = "ディスティネーションのチェック";
inline constexpr std::string_view kPropGrpProjectInfo = "プロジェクトの情報";
inline constexpr std::string_view kPropChkCheckDestinationSerial =
    "ボリュームラベルを調べてから実行する(&V)";
inline constexpr std::string_view kPropHintCheckDestinationSerial =
    "ボリュームラベルを調べてから実行するようにします(詳細はヘルプを)";
inline constexpr std::string_view kPropLblDestinationSerial = "ディスティネーションのラベル(&D):";
inline constexpr std::string_view kPropHintDestinationSerial =
    "ディスティネーションのラベルを設定します([...]を押すと，自動で挿入します)";
inline constexpr std::string_view kPropLblHistoryDestinationSerial =
    "履歴ディスティネーションのラベル(&T):";
inline constexpr std::string_view kPropHintHistoryDestinationSerial =
    "履歴ディスティネーションのラベルを設定します([...]を押すと，自動で挿入します)";
inline constexpr std::string_view kPropLblErrorRange = "タイムスタンプ誤差許容(&P):";
inline constexpr std::string_view kPropLblSeconds = "秒";
inline constexpr std::string_view kPropHintErrorRange =
    "タイムスタンプの誤差をどこまで許容するかを指定します";
inline constexpr std::string_view kPropChkVerifyCopies = "コピー後に検証する(&K)";
inline constexpr std::string_view kPropHintVerifyCopies =
    "コピーしたファイルを読み直してコピー元と比べます。一致しなければもう一度コピーします";
inline constexpr std::string_view kPropLblRemovalGuard = "削除を保留する割合(&R):";
inline constexpr std::string_view kPropLblPercent = "%";
inline constexpr std::string_view kPropHintRemovalGuard =
    "アイテムのディスティネーションのファイルのうち，この割合を超えて削除されることになる"
    "ときは削除を保留します (20 個以上のとき。0 で保留しません)";
inline constexpr std::string_view kPropLblWarnAfterDays = "警告までの日数(&W):";
inline constexpr std::string_view kPropLblWarnAfterDaysUnit = "日";
inline constexpr std::string_view kPropHintWarnAfterDays =
    "最後の正常な実行からこの日数を過ぎると，タスクトレイで知らせます (0 で知らせません)";
inline constexpr std::string_view kPropInfoFormat = "プロジェクトの形式: ";
inline constexpr std::string_view kPropInfoFormat100 = "Orvane 1.00 互換形式";
inline constexpr std::string_view kPropInfoFormatUnknown = "未知の形式";
inline constexpr std::string_view kPropInfoPath = "プロジェクトの保存先: %s";
inline constexpr std::string_view kPropInfoCreated = "初回作成日時: ";
inline constexpr std::string_view kPropInfoUpdated = "最終更新日時: ";
inline constexpr std::string_view kPropInfoExecuted = "最終実行日時: ";
inline constexpr std::string_view kPropInfoNeverExecuted = "最終実行日時: まだ実行されていません";
inline constexpr std::string_view kPropInfoItems = "含まれるアイテム数: %d";

// What the dialog refuses at OK to keep a run from mirroring into its own sources.
inline constexpr std::string_view kPropProjectErrorCaption = "プロジェクト設定エラー";
// %s: the source folder.
inline constexpr std::string_view kPropDestinationInSourceText =
    "ディスティネーションがソースのフォルダ [%s] の中にあります\r\n"
    "ミラーリングのたびにディスティネーション自身がコピーされてしまいます\r\n\r\n"
    "ソースの外のフォルダを指定して下さい";
inline constexpr std::string_view kPropHistoryInDestinationText =
    "履歴ディスティネーションがディスティネーションの中にあります\r\n"
    "同期するアイテムが履歴を削除してしまいます\r\n\r\n"
    "ディスティネーションの外のフォルダを指定して下さい";
inline constexpr std::string_view kPropSubFolderOutsideText =
    "ディスティネーションサブフォルダがディスティネーションの外を指しています\r\n"
    "\"..\" やドライブ名，先頭の \"\\\" は使えません\r\n\r\n"
    "ディスティネーションの中のフォルダを指定して下さい";

// Item mode.
inline constexpr std::string_view kPropGrpItemBasic = "アイテムの基本設定";
inline constexpr std::string_view kPropGrpFolderSetting = "フォルダアイテムの設定";
inline constexpr std::string_view kPropLblTiming = "実行タイミング(&X):";
inline constexpr std::string_view kPropHintTiming = "実行するタイミングを指定します";
inline constexpr std::string_view kPropLblAddress = "対象アドレス(&A):";
inline constexpr std::string_view kPropHintAddress = "アドレスを指定します(変更はお勧めできません)";
inline constexpr std::string_view kPropLblDestinationSubFolder =
    "ディスティネーションサブフォルダ(&S):";
inline constexpr std::string_view kPropHintDestinationSubFolder =
    "ディスティネーションのサブフォルダを指定します(詳細はヘルプを)";
inline constexpr std::string_view kPropChkCompress = "圧縮して保存する(&C)";
inline constexpr std::string_view kPropHintCompress =
    "圧縮して保存するかどうかを指定します(レジストリアイテムは利用できません)";
inline constexpr std::string_view kPropChkSubFolder = "サブフォルダも検索する(&B)";
inline constexpr std::string_view kPropHintSubFolder =
    "サブフォルダも検索するようにします(フォルダのみ)";
inline constexpr std::string_view kPropChkSynchronize = "同期(&R)";
inline constexpr std::string_view kPropHintSynchronize = "同期/保持のいずれにするかを指定します";
inline constexpr std::string_view kPropChkUseTable = "テーブルを使用(&T)";
inline constexpr std::string_view kPropHintUseTable = "テーブルを利用するかどうかを指定します";
inline constexpr std::string_view kPropLblFileMask = "検索マスク(&M):";
inline constexpr std::string_view kPropHintFileMask = "検索マスクを指定します(詳細はヘルプを)";
inline constexpr std::string_view kPropLblExcludeMask = "除外マスク(&E):";
inline constexpr std::string_view kPropHintExcludeMask = "除外マスクを指定します(詳細はヘルプを)";
inline constexpr std::string_view kPropPickFolderAddress = "Select Folder Address";
inline constexpr std::string_view kPropPickFileAddress = "Select File Address";
inline constexpr std::string_view kPropAllFilesFilter = "All Files(*.*)|*.*";
inline constexpr std::string_view kPropItemErrorCaption = "アイテム設定エラー";
inline constexpr std::string_view kPropRegistryRealtimeText =
    "レジストリアイテムはリアルタイムに出来ません\r\n常時指定にしますか？ ([いいえ] で完全のみ"
    "指定にします)";
inline constexpr std::string_view kPropFolderItemErrorCaption = "フォルダアイテム設定エラー";
inline constexpr std::string_view kPropFolderNeedsSubFolderText =
    "フォルダには必ずディスティネーションサブフォルダを指定する必要があります\r\n"
    "ディスティネーションサブフォルダを指定して下さい";

// Program mode, page "全般".
inline constexpr std::string_view kPropGrpCommon = "一般的な設定";
inline constexpr std::string_view kPropGrpLog = "ログ";
inline constexpr std::string_view kPropGrpStartup = "スタートアップへの登録/削除";
inline constexpr std::string_view kPropChkAutomatic = "自動実行モードにする(&A)";
inline constexpr std::string_view kPropHintAutomatic = "自動実行モードにします";
inline constexpr std::string_view kPropChkNoConfirmSaving = "確認せずにプロジェクトを保存する(&C)";
inline constexpr std::string_view kPropHintNoConfirmSaving =
    "プロジェクトの保存を確認しないように出来ます";
inline constexpr std::string_view kPropChkProgressVisible = "実行中に進行状況を表示する(&M)";
inline constexpr std::string_view kPropHintProgressVisible = "進行状況を表示するかどうかを指定します";
inline constexpr std::string_view kPropLblProgressPosition = "表示位置(&S):";
inline constexpr std::string_view kPropHintProgressPosition = "進行状況の表示位置を指定する";
inline constexpr std::string_view kPropProgressPositions[5] = {"右下", "左下", "左上", "右上",
                                                               "任意"};
inline constexpr std::string_view kPropChkProgressShowInDetail = "詳細を表示する(&D)";
inline constexpr std::string_view kPropHintProgressShowInDetail =
    "詳細を表示するかどうかを指定します";
inline constexpr std::string_view kPropLblKernelPriority = "カーネルのプライオリティ(&P):";
inline constexpr std::string_view kPropHintKernelPriority =
    "カーネルのプライオリティを設定しますが，通常はこのままでお使い下さい";
inline constexpr std::string_view kPropPriorities[3] = {"優先", "標準", "アイドル"};
inline constexpr std::string_view kPropChkLogCreation = "処理のログを記録する(&L)";
inline constexpr std::string_view kPropHintLogCreation = "ログを残すか指定します";
inline constexpr std::string_view kPropChkLogAppend = "追記(&N)";
inline constexpr std::string_view kPropHintLogAppend = "ログを追記するかどうかを指定します";
inline constexpr std::string_view kPropLblLogPath = "パス(&F):";
inline constexpr std::string_view kPropHintLogPath = "ミラーリングログファイルのパスを記入します";
inline constexpr std::string_view kPropPickLogFile = "Select Log File";
inline constexpr std::string_view kPropLblLogSizeLimit = "最大サイズ(&Z):";
inline constexpr std::string_view kPropHintLogSizeLimit =
    "ログファイルがこの大きさを超えると，次の実行の前に古いログを .old 付きのファイルに移します";
inline constexpr std::string_view kPropLblLogSizeLimitUnit = "KB (0 で制限なし)";
inline constexpr std::string_view kPropBtnRegister = "登録する(&R)";
inline constexpr std::string_view kPropHintRegister = "スタートアップへ登録・上書き";
inline constexpr std::string_view kPropBtnCancelRegister = "登録を削除する(&E)";
inline constexpr std::string_view kPropHintCancelRegister = "スタートアップへの登録を削除";

// Program mode, page "プロジェクトリスト".
inline constexpr std::string_view kPropGrpProjectList = "プロジェクトリストの設定";
inline constexpr std::string_view kPropLblProjectList =
    "プロジェクトリスト(&L): - 変更は直ぐに反映されます";
inline constexpr std::string_view kPropHintProjectList = "プロジェクトリストを設定します";
inline constexpr std::string_view kPropBtnUpProject = "上へ(&U)";
inline constexpr std::string_view kPropHintUpProject = "選択プロジェクトを上へ移動します";
inline constexpr std::string_view kPropBtnDownProject = "下へ(&D)";
inline constexpr std::string_view kPropHintDownProject = "選択プロジェクトを下へ移動します";
inline constexpr std::string_view kPropBtnNewProject = "新規(&N)";
inline constexpr std::string_view kPropHintNewProject = "新規プロジェクトを追加します";
inline constexpr std::string_view kPropBtnAddProject = "追加(&A)";
inline constexpr std::string_view kPropHintAddProject = "既存のプロジェクトを追加します";
inline constexpr std::string_view kPropBtnDeleteProject = "削除(&E)";
inline constexpr std::string_view kPropHintDeleteProject = "選択しているプロジェクトを削除します";
inline constexpr std::string_view kPropBtnAllActive = "全てアクティブ(&C)";
inline constexpr std::string_view kPropHintAllActive = "全てのプロジェクトをアクティブします";
inline constexpr std::string_view kPropBtnAllDeActive = "全て非アクティブ(&T)";
inline constexpr std::string_view kPropHintAllDeActive = "全てのプロジェクトを非アクティブにします";
inline constexpr std::string_view kPropProjectFileFilter =
    "Orvane Project File (*.ovp)|*.ovp|All Files(*.*)|*.*";
inline constexpr std::string_view kPropAddProjectTitle = "Add Orvane Project";
inline constexpr std::string_view kPropNotAProjectCaption = "プロジェクトの追加";
// %s: the chosen file.
inline constexpr std::string_view kPropNotAProjectText =
    "%s は Orvane のプロジェクトファイルではありません\r\nプロジェクトリストには追加できません";
inline constexpr std::string_view kPropDeleteProjectCaption = "プロジェクトの削除";
// %s: the project's name.
inline constexpr std::string_view kPropDeleteProjectText =
    "プロジェクト [%s] を削除します\r\nこの操作では，実際のファイル自身は削除されません\r\n\r\n"
    "リストから削除してよろしいですか？";

// Program mode, page "高度".
inline constexpr std::string_view kPropGrpIdleDecision = "アイドル判定基準";
inline constexpr std::string_view kPropRdbOii = "OII (Orvane Idle Indicator) を用いる(&D) - 推奨";
inline constexpr std::string_view kPropHintOii = "OS空転率を元にミラーリングを実行";
inline constexpr std::string_view kPropLblAllowableErrorRange = "許容誤差レベル(&O):";
inline constexpr std::string_view kPropHintAllowableErrorRange =
    "OII の値のぶれをどこまで許容するかを設定します";
inline constexpr std::string_view kPropRdbCpu = "CPU 使用率を用いる(&C) - Win9x only";
inline constexpr std::string_view kPropHintCpu = "CPU使用率を元にミラーリングを実行";
inline constexpr std::string_view kPropLblIdleCpu = "アイドルと見なす数値(&P):";
inline constexpr std::string_view kPropLblPercentBelow = "% 以下";
inline constexpr std::string_view kPropHintIdleCpu =
    "CPU 使用率がいくら以下の場合にアイドルと見なすかを設定します";
inline constexpr std::string_view kPropGrpMeasure = "値の実測";
inline constexpr std::string_view kPropLblOiiNow = "現在の OII 値:";
inline constexpr std::string_view kPropLblCpuNow = "現在の CPU 使用率:";
inline constexpr std::string_view kPropLblIsIdleNow = "アイドル判定:";
inline constexpr std::string_view kPropPleaseWait = "お待ち下さい";
inline constexpr std::string_view kPropIdleMinutes = "%f 分間アイドル";
inline constexpr std::string_view kPropNotAvailable = "利用できません";
inline constexpr std::string_view kPropGrpRealtime = "リアルタイム";
inline constexpr std::string_view kPropGrpEngine = "エンジン";
inline constexpr std::string_view kPropLblEngineSilence = "無応答で終了するまで(&E):";
inline constexpr std::string_view kPropLblEngineSilenceUnit = "分 (0 で待ち続ける)";
inline constexpr std::string_view kPropHintEngineSilence =
    "実行中のエンジンからこの時間報告がなく，エンジンが確認の画面も出していないときは，"
    "エンジンを終了して次のプロジェクトに進みます";
inline constexpr std::string_view kPropLblDelay = "リアルタイムの遅延(&L):";
inline constexpr std::string_view kPropHintDelay =
    "リアルタイムアイテムが変更後，何秒後に実行するかを設定します";

// The new-project dialog, the add-item wizard and the first start.
inline constexpr std::string_view kNewProjectCaption = "新規プロジェクト";
inline constexpr std::string_view kNewProjectIntro =
    "以下の必須のデータを入力して下さい。詳細なプロジェクトの設定は，[詳細設定] で行えます。"
    "ここでしなくてもかまいませんが，後で変更しないとデフォルトのままとなってしまいます。また，"
    "分からないことがあれば，ヘルプをご覧下さい。";
inline constexpr std::string_view kNewProjectHeading = "プロジェクト基本設定";
inline constexpr std::string_view kNewProjectDefaultName = "新規プロジェクト";
inline constexpr std::string_view kNewProjectNameLabel = "名前(&N):";
inline constexpr std::string_view kNewProjectNameHint =
    "プロジェクトにつける名前を指定します(簡潔なものを推奨)";
inline constexpr std::string_view kNewProjectSavePathLabel = "保存場所(&F):";
inline constexpr std::string_view kNewProjectSavePathHint =
    "プロジェクトファイル(OVP)を保存する場所を指定します";
inline constexpr std::string_view kNewProjectSelectPathHint =
    "プロジェクトファイル(OVP)を保存するパスを指定します";
inline constexpr std::string_view kNewProjectActiveLabel = "アクティブとして追加(&A)";
inline constexpr std::string_view kNewProjectActiveHint =
    "初めからアクティブとして追加するかどうかを指定します";
inline constexpr std::string_view kNewProjectDetailLabel = "詳細設定(&D)...";
inline constexpr std::string_view kNewProjectDetailHint =
    "プロジェクトのプロパティを設定します(推奨)";
// The save dialog behind the save path's [...] button.
inline constexpr std::string_view kNewProjectSaveDialogTitle = "プロジェクトファイルの保存場所";
inline constexpr std::string_view kNewProjectFileFilter =
    "Orvane プロジェクトファイル(*.ovp)|*.ovp|全てのファイル(*.*)|*.*";
// The name pattern of proposed project files; %s: 1, 2, 3 ...
inline constexpr std::string_view kNewProjectProposedFile = "Project%s.ovp";
inline constexpr std::string_view kNewProjectBackupFolder = "Backup\\";
inline constexpr std::string_view kNewProjectHistoryFolder = "History\\";

// %s: the save path's folder.
inline constexpr std::string_view kNewProjectFolderMissingText =
    "保存場所のフォルダがありません\r\n%s\r\n\r\nフォルダを作成しますか？";
// %s: the folder, then the system's words.
inline constexpr std::string_view kNewProjectFolderFailedText =
    "フォルダを作成できませんでした\r\n%s\r\n%s";
// %s: the save path.
inline constexpr std::string_view kNewProjectReplaceText =
    "%s には既にプロジェクトが保存されています\r\n置き換えると，そのプロジェクトの設定とアイテム"
    "は失われます\r\n\r\n置き換えますか？";
inline constexpr std::string_view kNewProjectNotAProjectText =
    "%s はプロジェクトファイルではありません\r\n別の保存場所を指定して下さい";
inline constexpr std::string_view kNewProjectNoPathText = "保存場所を指定して下さい";
inline constexpr std::string_view kFirstItemsCaption = "ソースアイテムの追加";
inline constexpr std::string_view kFirstItemsText =
    "プロジェクトを作成しました\r\n続いて，バックアップするファイルやフォルダを指定します";
inline constexpr std::string_view kNewProjectDestinationFolder = "Orvane\\";
inline constexpr std::string_view kNewProjectOk = "OK";
inline constexpr std::string_view kNewProjectCancel = "キャンセル";
inline constexpr std::string_view kNewProjectHelp = "ヘルプ(&H)";
inline constexpr std::string_view kNewProjectEllipsis = "...";

inline constexpr std::string_view kNewItemCaption = "ソースアイテムの追加ウィザード";
inline constexpr std::string_view kNewItemPathPage = "アイテムの指定";
inline constexpr std::string_view kNewItemPathHeading = "新規アイテムの指定";
inline constexpr std::string_view kNewItemPathText =
    "新規に追加するアイテムのパスを入力します。ファイルを指定するには [...] からダイアログを開き"
    "ます。ファイル・フォルダを指定するにはエクスプローラからドロップします。";
inline constexpr std::string_view kNewItemPathsHint =
    "追加するアイテムのパスを指定します(φるまたはフォルダのフルパス)";
inline constexpr std::string_view kNewItemSelectFilesHint = "追加するファイルを参照します";
// The path box's name in the message that asks for at least one path.
inline constexpr std::string_view kNewItemPathsName = "追加するアイテムのパス";
inline constexpr std::string_view kNewItemOpenTitle = "追加するアイテムの指定";
inline constexpr std::string_view kNewItemOpenFilter = "全てのファイル(*.*)|*.*";
inline constexpr std::string_view kNewItemPropertyPage = "プロパティ";
inline constexpr std::string_view kNewItemPropertyHeading = "追加アイテムのデフォルトプロパティ";
inline constexpr std::string_view kNewItemPropertyText =
    "アイテムのプロパティを指定します。ここで指定した情報が，全ての追加アイテムにデフォルトとして"
    "設定されます。(既存のアイテムとは無関係)";
inline constexpr std::string_view kNewItemTimingLabel = "実行タイミング(&X):";
inline constexpr std::string_view kNewItemTimingHint = "実行するタイミングを指定します";
inline constexpr std::string_view kNewItemCompressLabel = "圧縮して保存する(&C)";
inline constexpr std::string_view kNewItemCompressHint = "圧縮して保存するかどうかを指定します";
inline constexpr std::string_view kNewItemSubFolderLabel = "サブフォルダも検索する(&B)";
inline constexpr std::string_view kNewItemSubFolderHint =
    "サブフォルダを検索するかどうかを指定します(フォルダのみ)";
inline constexpr std::string_view kNewItemSynchronizeLabel = "同期(&R)";
inline constexpr std::string_view kNewItemSynchronizeHint =
    "同期/保持のどちらのモードで実行するかを指定します(フォルダのみ)";
inline constexpr std::string_view kNewItemUseTableLabel = "テーブルを使用(&T)";
inline constexpr std::string_view kNewItemUseTableHint =
    "テーブル機能を利用するかどうかを指定します(フォルダのみ)";
inline constexpr std::string_view kNewItemFileMaskLabel = "検索マスク(&M):";
inline constexpr std::string_view kNewItemFileMaskHint =
    "検索マスクを指定します(詳細はヘルプを; フォルダのみ)";
inline constexpr std::string_view kNewItemExcludeMaskLabel = "除外マスク(&E):";
inline constexpr std::string_view kNewItemExcludeMaskHint =
    "除外マスクを指定します(詳細はヘルプを; フォルダのみ)";
inline constexpr std::string_view kNewItemDefaultFileMask = "*.*";
inline constexpr std::string_view kNewItemRegistryPage = "レジストリアイテム";
inline constexpr std::string_view kNewItemRegistryHeading = "レジストリアイテムの追加";
inline constexpr std::string_view kNewItemRegistryText =
    "追加するレジストリアイテムのキー名を指定します。探すには，レジストリエディタを使う必要があり"
    "ます。(レジストリエディタを操作する権限がないユーザの方は，御利用いただけません。)";
inline constexpr std::string_view kNewItemRegKeyLabel = "キーの名前(&K):";
inline constexpr std::string_view kNewItemRegKeyHint = "追加するレジストリアイテムのキー名を指定します";
inline constexpr std::string_view kNewItemRegKeys[] = {
    "HKEY_CURRENT_USER\\Software", "HKEY_LOCAL_MACHINE\\SOFTWARE",
    "HKEY_CURRENT_USER\\Control Panel", "HKEY_CURRENT_USER\\AppEvents"};
inline constexpr std::string_view kNewItemRegFileLabel = "書き出すファイル名(&F):";
inline constexpr std::string_view kNewItemRegFileHint =
    "追加するレジストリアイテムの保存先を指定します";
inline constexpr std::string_view kNewItemDefaultRegFile = "HKCU_Software.reg";
inline constexpr std::string_view kNewItemRegEditLabel = "レジストリエディタ(&R)...";
inline constexpr std::string_view kNewItemRegEditHint = "レジストリエディタを起動します";
inline constexpr std::string_view kNewItemRegEditProgram = "regedit";
inline constexpr std::string_view kNewItemPrevious = "< 前へ(&B)";
inline constexpr std::string_view kNewItemNext = "次へ(&N) >";
// Raised when a file drop target has no window to install itself on.
inline constexpr std::string_view kFileDropNoWindow = "Invalidate Window Handle in FileDrop";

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
// %s: the uninstaller's copy in the temporary folder; then the system's text for the failure.
inline constexpr std::string_view kUninstallCopyError = "Cannot copy the uninstaller to \"%s\". ";
inline constexpr std::string_view kUninstallStartError = "Cannot start \"%s\". ";
// After that error, when the other choices have been carried out without the project files.
inline constexpr std::string_view kUninstallProjectsNotDeleted =
    "\r\n\r\nProject files and all related files were not deleted; the other items were "
    "uninstalled.";

// Help asked for while the help file is missing (said once; the program runs on without it).
// %s: the help file's path.
inline constexpr std::string_view kHelpUnavailableCaption = "Orvane ヘルプ";
inline constexpr std::string_view kHelpUnavailableText =
    "ヘルプファイル %s が見つからないため，ヘルプを表示できません\r\n"
    "バックアップはこれまでどおり実行されます\r\n\r\n"
    "ヘルプを表示するには Orvane をインストールし直して下さい";
// The resident program's start-up check of its help file.
// %s: the help file's path; then the title found and the title this program needs.
inline constexpr std::string_view kHelpFileVersionText =
    "ヘルプファイル %s の版がこのプログラムと合いません\r\n正しいヘルプファイルを入れ直して下さい"
    "\r\n\r\nヘルプファイル: %s\r\n必要な版: %s";

// The preview and the restore windows.
// The preview window. %s: the project's Name.
inline constexpr std::string_view kPreviewCaption = "実行内容の確認 - %s";
inline constexpr std::string_view kPreviewWorking = "ソースとディスティネーションを比較しています...";
// %s: the run mode's name.
inline constexpr std::string_view kPreviewHeading = "次の%s実行で行われる処理です (まだ何も変更されていません)";
// After the heading: whether copies are read back, and the last run's second tries.
inline constexpr std::string_view kPreviewVerifyOn = "  コピー後に検証します";
// %s: the copies the last run tried a second time.
inline constexpr std::string_view kPreviewLastRetries = "  前回の実行で再試行したファイル: %s 個";
inline constexpr std::string_view kPreviewFilterLabel = "表示(&V):";
inline constexpr std::string_view kPreviewFilters[] = {
    "すべて", "コピーするファイル", "削除するファイル", "履歴に保存するファイル", "レジストリ",
    "エラー"};
inline constexpr std::string_view kPreviewColumnKind = "処理";
inline constexpr std::string_view kPreviewColumnFile = "ファイル";
inline constexpr std::string_view kPreviewColumnSize = "サイズ";
inline constexpr std::string_view kPreviewColumnSourceTime = "ソースの更新日時";
inline constexpr std::string_view kPreviewColumnTargetTime = "コピー先の更新日時";
inline constexpr std::string_view kPreviewColumnTarget = "コピー先";
inline constexpr std::string_view kPreviewColumnItem = "ソースアイテム";
inline constexpr std::string_view kPreviewKinds[] = {"新規コピー", "更新コピー", "削除",
                                                     "履歴に保存", "レジストリの保存",
                                                     "削除を保留"};
inline constexpr std::string_view kPreviewKindProblem = "エラー";
// %s: copies, their bytes, removals, history files.
inline constexpr std::string_view kPreviewTotals =
    "コピー %s 個 (%s バイト)   削除 %s 個   履歴 %s 個";
inline constexpr std::string_view kPreviewNothing = "変更はありません";
inline constexpr std::string_view kPreviewRunNow = "今すぐ実行(&R)";
inline constexpr std::string_view kPreviewRunNowHint = "このプロジェクトを今すぐ実行します";
inline constexpr std::string_view kPreviewClose = "閉じる(&C)";
inline constexpr std::string_view kPreviewHelp = "ヘルプ(&H)";
// %s: the reason the engine gave.
inline constexpr std::string_view kPreviewFailed = "確認できませんでした: %s";
inline constexpr std::string_view kPreviewEngineMissing = "ミラーリングエンジンが見つかりません";
// A place the run cannot reach, before the heading and as the first rows. %s: the place's
// name, its path.
inline constexpr std::string_view kPreviewUnreachable = "[注意] %s %s に接続できません (コピーは失敗します)";
inline constexpr std::string_view kPreviewDestination = "ディスティネーション";
inline constexpr std::string_view kPreviewHistoryDestination = "履歴ディスティネーション";

// The editor's commands for them.
inline constexpr std::string_view kMenuPreviewProject = "実行内容の確認(&V)...";
inline constexpr std::string_view kMenuPreviewProjectHint =
    "実行内容の確認|次の実行で行われる処理を，何も変更せずに確認します";
inline constexpr std::string_view kMenuPreviewItems = "選択したアイテムの実行内容の確認(&W)...";
inline constexpr std::string_view kMenuPreviewItemsHint =
    "選択したアイテムの実行内容の確認|選択したアイテムについて，次の実行で行われる処理を確認します";
inline constexpr std::string_view kMenuRestoreProject = "バックアップから復元(&B)...";
inline constexpr std::string_view kMenuRestoreProjectHint =
    "バックアップから復元|このプロジェクトのバックアップと履歴からファイルを元に戻します";
// The tray menu's submenu of the listed projects whose files can be restored.
inline constexpr std::string_view kMnuRestore = "ファイルの復元(&F)";
// The restore window. %s: the project's Name.
inline constexpr std::string_view kRestoreCaption = "ファイルの復元 - %s";
inline constexpr std::string_view kRestorePlaceLabel = "復元元(&P):";
inline constexpr std::string_view kRestoreCurrent = "現在のバックアップ";
// %s: the generation's number (1 is the newest).
inline constexpr std::string_view kRestoreGeneration = "履歴 第 %s 世代";
inline constexpr std::string_view kRestoreGenerationNewest = "履歴 第 1 世代 (最新)";
inline constexpr std::string_view kRestoreTreeLabel = "フォルダ(&F):";
inline constexpr std::string_view kRestoreListLabel = "ファイル(&L):";
inline constexpr std::string_view kRestoreColumnName = "名前";
inline constexpr std::string_view kRestoreColumnSize = "サイズ";
inline constexpr std::string_view kRestoreColumnTime = "更新日時";
inline constexpr std::string_view kRestoreColumnOriginal = "元の場所";
inline constexpr std::string_view kRestoreToOriginal = "元の場所に復元(&R)";
inline constexpr std::string_view kRestoreToOriginalHint =
    "選択したファイルまたはフォルダを，バックアップ元の場所に復元します";
inline constexpr std::string_view kRestoreToFolder = "別のフォルダに復元(&O)...";
inline constexpr std::string_view kRestoreToFolderHint =
    "選択したファイルまたはフォルダを，指定したフォルダに復元します";
inline constexpr std::string_view kRestoreClose = "閉じる(&C)";
inline constexpr std::string_view kRestoreHelp = "ヘルプ(&H)";
inline constexpr std::string_view kRestoreArchived = "(圧縮)";
inline constexpr std::string_view kRestoreSearchLabel = "検索(&S):";
inline constexpr std::string_view kRestoreSearchButton = "検索";
inline constexpr std::string_view kRestoreSearchHint =
    "ファイル名で，現在のバックアップとすべての履歴世代から探します(* と ? が使えます。; で区切ると複数)";
// %s: the count of files found.
inline constexpr std::string_view kRestoreSearchHits = "検索結果(&L): %s 個のファイル";
inline constexpr std::string_view kRestoreSearchFirstHits = "検索結果(&L): 最初の %s 個のファイル";
inline constexpr std::string_view kRestoreVersionsLabel = "このファイルの版(&V):";
// %s: the count of versions.
inline constexpr std::string_view kRestoreVersionsOf = "このファイルの版(&V): %s 個 (新しい順)";
inline constexpr std::string_view kRestoreColumnPlace = "保存場所";
inline constexpr std::string_view kRestoreColumnPlaceDate = "世代の日付";
// %s: the count of files, their bytes, the place.
inline constexpr std::string_view kRestoreStatus = "%s 個のファイル  %s バイト  (%s)";
inline constexpr std::string_view kRestoreNothingHere = "このプロジェクトにはまだバックアップがありません";
inline constexpr std::string_view kRestoreChooseFolder = "復元先のフォルダを選択して下さい";
inline constexpr std::string_view kRestoreNoSelectionCaption = "復元";
inline constexpr std::string_view kRestoreNoSelection =
    "復元するファイルまたはフォルダを選択して下さい";
inline constexpr std::string_view kRestoreReplaceCaption = "上書きの確認";
// %s: the target's path, its size and time, then the restored file's size and time.
inline constexpr std::string_view kRestoreReplaceText =
    "復元先には，復元するファイルより新しいファイルがあります\r\n置き換えますか？\r\n\r\n"
    "%s\r\n\r\n復元先のファイル:\t%s バイト\t%s\r\n復元するファイル:\t%s バイト\t%s\r\n\r\n"
    "[キャンセル] を選択すると，ここで復元を中止します";
inline constexpr std::string_view kRestoreDoneCaption = "復元の完了";
// %s: files restored, left as they were (the same), skipped by the user, failed.
inline constexpr std::string_view kRestoreDoneText =
    "%s 個のファイルを復元しました\r\n\r\n同じファイルがあったもの: %s 個\r\n"
    "置き換えなかったもの: %s 個\r\n復元できなかったもの: %s 個";
inline constexpr std::string_view kRestoreStopped = "復元は中止されました";
// Under the counts: the files not restored, one line each with its reason; %s: those beyond.
inline constexpr std::string_view kRestoreFailuresHeading = "復元できなかったファイル:";
inline constexpr std::string_view kRestoreFailuresMore = "ほか %s 個";
// The log. %s: the project's Name, then the date and time.
inline constexpr std::string_view kRestoreLogHeader = "復    元: %s  %s";
inline constexpr std::string_view kRestoreLogFrom = "復元元  : %s";
inline constexpr std::string_view kRestoreLogRestored = "復元しました: %s";
inline constexpr std::string_view kRestoreLogSame = "同じファイルがあります: %s";
inline constexpr std::string_view kRestoreLogKept = "置き換えませんでした: %s";
// %s: the target, then the system's text for the failure.
inline constexpr std::string_view kRestoreLogFailed = "復元できませんでした: %s  (%s)";
inline constexpr std::string_view kRestoreLogFolderInTheWay =
    "同じ名前のフォルダがあるため復元できませんでした: %s";


// The checks of a dialog's fields at OK, in a box under the dialog's own caption. %s: the
// field's name (its label without the access key), then the lowest and the highest value.
inline constexpr std::string_view kFieldNumberRange =
    "「%s」には %s から %s までの整数を入れてください";
inline constexpr std::string_view kFieldRequired = "「%s」を入れてください";
// %s: the field's name, then the mask as it was written.
inline constexpr std::string_view kFieldMaskSemicolon =
    "「%s」の「%s」には区切りに「;」が使われています\r\n"
    "マスクは空白で区切ります(例: *.txt *.doc)。このままでは合うファイルがありません\r\n\r\n"
    "このまま設定しますか？";
inline constexpr std::string_view kFieldMaskBadCharacter =
    "「%s」の「%s」には，ファイル名に使えない文字が含まれています\r\n"
    "このままでは合うファイルがありません\r\n\r\nこのまま設定しますか？";
inline constexpr std::string_view kFieldMaskBracket =
    "「%s」の「%s」の「[」「]」は，文字そのものとして比べられます(範囲の指定にはなりません)\r\n"
    "名前にその文字を含むファイルだけに合います\r\n\r\nこのまま設定しますか？";
// The time panel of a schedule.
inline constexpr std::string_view kTimeNoWeekDayText =
    "曜日が一つも選ばれていません\r\n実行する曜日を一つ以上選んでください";
// %s: the day.
inline constexpr std::string_view kTimeDayAndWeekDayText =
    "日にちを %s 日にすると，その日が選んだ曜日に当たる月だけ実行されます"
    "(%s 日のない月には実行されません)\r\n\r\nこのまま設定しますか？";

// The scheduler and real-time watching.

} // namespace orv::str
