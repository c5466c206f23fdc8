#pragma once
// Every user-visible text of the programs, in one table. Texts are UTF-8.

#include <cstdint>
#include <initializer_list>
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
// Replaces each "%s" of a text by the next argument, in order; "%s" beyond them stay.
std::string FormatAll(std::string_view text, std::initializer_list<std::string_view> args);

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
// Tooltips; the notification area keeps the first 62 characters. %s: a project's Name,
// %d: a count.
inline constexpr std::string_view kTrayStartingTip = "起動中 - Orvane";
inline constexpr std::string_view kTrayRunningTip = "[%s] を実行中";
inline constexpr std::string_view kTrayWaitingTip = " (%d 件待機)";
inline constexpr std::string_view kTrayAutomaticTip = "自動実行モードで待機中です - Orvane";
inline constexpr std::string_view kTrayManualTip = "手動実行モードで待機中です - Orvane";
// Failures of runs, shown until the log is opened from the tray menu. %s: the project(s).
inline constexpr std::string_view kTrayFailureTip = "[%s] の実行で %d 件失敗しました - Orvane";
inline constexpr std::string_view kTrayFailureBalloonTitle = "Orvane 実行エラー";
inline constexpr std::string_view kTrayFailureBalloonText =
    "%s の実行で %d 件の失敗がありました\r\nトレイメニューの [ログ表示] で内容を確認して下さい";
// Joins the names of several failed projects in the balloon.
inline constexpr std::string_view kTrayProjectSeparator = "，";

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

// The properties dialog.

// The new-project dialog, the add-item wizard and the first start.

// The uninstaller.

// The preview and the restore windows.
// The preview window. %s: the project's Name.
inline constexpr std::string_view kPreviewCaption = "実行内容の確認 - %s";
inline constexpr std::string_view kPreviewWorking = "ソースとディスティネーションを比較しています...";
// %s: the run mode's name.
inline constexpr std::string_view kPreviewHeading = "次の%s実行で行われる処理です (まだ何も変更されていません)";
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
                                                     "履歴に保存", "レジストリの保存"};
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

// The tray menu's submenu of the listed projects whose files can be restored.
inline constexpr std::string_view kMnuRestore = "ファイルの復元(&R)";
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


// The scheduler and real-time watching.

} // namespace orv::str
