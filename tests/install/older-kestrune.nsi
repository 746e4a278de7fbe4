; A stand-in for an older Kestrune setup, as the setups made with CPack's own
; NSIS template installed it: files of which the newer version has some and
; not others, a plugin folder the newer one does not have, an uninstaller
; that removes exactly its files, an Uninstall entry without InstallLocation
; and with NoModify as a string, a Start-menu folder, and the setup's own
; key under the suite maker's key.
;
;   makensis -DTARGET=amd64-unicode -DOUTFILE=FILE tests/install/older-kestrune.nsi
;
; The files are text: the newer setup only has to remove them.

Target ${TARGET}
Name "Sonavel Kestrune"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kestrune"
RequestExecutionLevel admin
SetCompressor zlib

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrune"
!define MAKERS_KEY "Software\Nalvor\Kestrune"
!define START_MENU "$SMPROGRAMS\Sonavel Kestrune"

Function .onInit
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  FileOpen $0 "$INSTDIR\Kestrune.exe" w
  FileWrite $0 "Kestrune 0.9"
  FileClose $0
  FileOpen $0 "$INSTDIR\Qt6Core.dll" w
  FileWrite $0 "Qt of Kestrune 0.9"
  FileClose $0
  FileOpen $0 "$INSTDIR\Qt6Svg.dll" w
  FileWrite $0 "a library only Kestrune 0.9 had"
  FileClose $0
  CreateDirectory "$INSTDIR\imageformats"
  FileOpen $0 "$INSTDIR\imageformats\qico.dll" w
  FileWrite $0 "a plugin only Kestrune 0.9 had"
  FileClose $0
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  WriteRegStr HKLM "${MAKERS_KEY}" "" "$INSTDIR"
  WriteRegStr HKLM "${MAKERS_KEY}" "Start Menu Folder" "Sonavel Kestrune"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Sonavel Kestrune"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "0.9.0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Nalvor"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "NoModify" "1"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "NoRepair" "1"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "StartMenu" "Sonavel Kestrune"

  CreateDirectory "${START_MENU}"
  CreateShortCut "${START_MENU}\Kestrune.lnk" "$INSTDIR\Kestrune.exe"
  CreateShortCut "${START_MENU}\Uninstall.lnk" "$INSTDIR\Uninstall.exe"
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\Kestrune.exe"
  Delete "$INSTDIR\Qt6Core.dll"
  Delete "$INSTDIR\Qt6Svg.dll"
  Delete "$INSTDIR\imageformats\qico.dll"
  RMDir "$INSTDIR\imageformats"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${MAKERS_KEY}"
  Delete "${START_MENU}\Kestrune.lnk"
  Delete "${START_MENU}\Uninstall.lnk"
  RMDir "${START_MENU}"
SectionEnd
