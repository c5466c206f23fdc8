; The per-user installer of Orvane: the program folder in the user's own program folder (the
; programs keep their settings files beside themselves, so it must be writable without
; privileges), a Start-menu entry, an optional Startup shortcut, and an entry in the user's
; installed-programs list that runs the uninstaller orvremove.exe.
;
; makensis /DPROGRAM_DIR=<folder with the programs> /DOUTFILE=<setup.exe> orvane.nsi
; Silent: Orvane-setup.exe /S [/STARTUP] [/D=<folder>]

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!ifndef PROGRAM_DIR
  !error "PROGRAM_DIR is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "Orvane-setup.exe"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane"

Name "Orvane"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Orvane"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Orvane"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Orvane.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "Japanese"

Section "Orvane (必須)" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${PROGRAM_DIR}\Orvane.exe"
  File "${PROGRAM_DIR}\orvengine.exe"
  File "${PROGRAM_DIR}\orvremove.exe"
  File "${PROGRAM_DIR}\Orvane.chm"
  File "${PROGRAM_DIR}\Readme.txt"

  CreateDirectory "$SMPROGRAMS\Orvane"
  CreateShortCut "$SMPROGRAMS\Orvane\Orvane.lnk" "$INSTDIR\Orvane.exe" "" "$INSTDIR\Orvane.exe" 0 SW_SHOWNORMAL "" "Orvane"
  CreateShortCut "$SMPROGRAMS\Orvane\Orvane のヘルプ.lnk" "$INSTDIR\Orvane.chm"
  CreateShortCut "$SMPROGRAMS\Orvane\Orvane のアンインストール.lnk" "$INSTDIR\orvremove.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Orvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Tarvix"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Orvane.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; The uninstaller removes the shortcuts of this folder (those that point into $INSTDIR) and
  ; the folder itself when it is left empty.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "StartMenuFolder" "$SMPROGRAMS\Orvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\orvremove.exe"'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The same shortcut name the program's own start-up setting uses, so either can replace it.
Section /o "ログオン時に Orvane を起動する" SecStartup
  CreateShortCut "$SMSTARTUP\Orvane.lnk" "$INSTDIR\Orvane.exe" "" "$INSTDIR\Orvane.exe" 0 SW_SHOWNORMAL "" "Orvane"
SectionEnd

Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/STARTUP" $R1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecStartup} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "Orvane の常駐プログラム，ミラーリングエンジン，アンインストーラとヘルプ"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecStartup} "スタートアップに Orvane.lnk を作成し，ログオン時に起動します"
!insertmacro MUI_FUNCTION_DESCRIPTION_END
