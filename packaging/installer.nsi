; Zelvik's installer and uninstaller. scripts/package compiles it and defines:
;   VERSION, IDENTIFIER, PRODUCT_URL   as in cmake/product.cmake
;   FILES                              the folder to install
;   OUTPUT                             the installer to write
;   COMPRESSOR                         lzma for a release; zlib is much quicker
;
; It installs for the current user alone, so that an update needs no administrator.
; docs/releasing.md describes the command line.

Target amd64-unicode
SetCompressor /SOLID ${COMPRESSOR}
RequestExecutionLevel user
ManifestDPIAware true

!include LogicLib.nsh
!include MUI2.nsh
!include StrFunc.nsh
!include WinVer.nsh
${Using:StrFunc} StrStr

!define PROGRAM "zelvik-desktop.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIER}"
!define LOGIN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define LOGIN_APPROVAL_KEY "Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"
!define PROXY_KEY "Software\Microsoft\Windows\CurrentVersion\Internet Settings"
!define SERVICE_KEY "SYSTEM\CurrentControlSet\Services\ZelvikService"
!define POLL_MS 100
!define EXIT_POLLS 300

Name "Zelvik"
OutFile "${OUTPUT}"
InstallDir "$LOCALAPPDATA\Programs\Zelvik"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Zelvik ${VERSION}"
AllowSkipFiles off

!define MUI_ICON "zelvik.ico"
!define MUI_UNICON "zelvik.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "installer-side.bmp"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM}"
!define MUI_UNCONFIRMPAGE_TEXT_TOP "将从这台电脑上卸载 Zelvik。你的账号、设置和对话记录会保留。"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE SimpChinese

!searchparse "${VERSION}-" "" VERSION_NUMBERS "-"
VIProductVersion "${VERSION_NUMBERS}.0"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} ProductName "Zelvik"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} FileDescription "Zelvik 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} FileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} LegalCopyright "Zelvik"

; Asks a running Zelvik to quit, and waits until it has. It is never killed: only its own exit
; sequence switches the system proxy off.
!macro QuitRunningProgram
  FindWindow $0 "${IDENTIFIER}"
  ${If} $0 <> 0
    MessageBox MB_OKCANCEL|MB_ICONINFORMATION "Zelvik 正在运行，需要先退出。现在退出吗？" /SD IDOK IDOK +2
    Abort
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
  ${EndIf}

  ; A program file cannot be opened for writing while it runs.
  StrCpy $1 0
  ${DoWhile} ${FileExists} "$INSTDIR\${PROGRAM}"
    ClearErrors
    FileOpen $0 "$INSTDIR\${PROGRAM}" a
    ${IfNot} ${Errors}
      FileClose $0
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
    ${If} $1 >= ${EXIT_POLLS}
      MessageBox MB_OK|MB_ICONSTOP "Zelvik 没有退出。请从托盘图标退出 Zelvik 后再试。" /SD IDOK
      Abort
    ${EndIf}
    Sleep ${POLL_MS}
  ${Loop}
!macroend

; The user may have chosen a folder that holds other things, so only what is ours is named.
!macro RemoveResources
  RMDir /r "$INSTDIR\resources\imagegen"
  RMDir /r "$INSTDIR\resources\live"
  RMDir /r "$INSTDIR\resources\mcp"
  RMDir "$INSTDIR\resources"
!macroend

Function .onInit
  ${IfNot} ${AtLeastWin10}
    MessageBox MB_OK|MB_ICONSTOP "Zelvik 需要 Windows 10 或更新的系统。" /SD IDOK
    Abort
  ${EndIf}
FunctionEnd

Function RegisterProgram
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Zelvik"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Zelvik"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${PRODUCT_URL}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
FunctionEnd

; Whatever follows /RUN is the program's command line, and is passed on untouched.
Function RunIfAsked
  ${StrStr} $0 "$CMDLINE " " /RUN "
  ${If} $0 != ""
    StrCpy $0 $0 "" 6
    Exec '"$INSTDIR\${PROGRAM}" $0'
  ${EndIf}
FunctionEnd

; A silent update that fails must not leave the user without the program that it has just closed.
Function .onInstFailed
  Call RunIfAsked
FunctionEnd

Section
  !insertmacro QuitRunningProgram

  ; An update does not bring back a shortcut that the user has removed.
  ${IfNot} ${FileExists} "$INSTDIR\${PROGRAM}"
    StrCpy $R0 "first"
  ${EndIf}

  !insertmacro RemoveResources
  SetOutPath "$INSTDIR"
  File /r "${FILES}/*"
  Call RegisterProgram

  ${If} $R0 == "first"
    CreateShortcut "$SMPROGRAMS\Zelvik.lnk" "$INSTDIR\${PROGRAM}"
    CreateShortcut "$DESKTOP\Zelvik.lnk" "$INSTDIR\${PROGRAM}"
  ${EndIf}
  Call RunIfAsked
SectionEnd

; This is the one step that needs an administrator, so it asks only when there is a service.
Function un.RemoveService
  ReadRegStr $0 HKLM "${SERVICE_KEY}" "ImagePath"
  ${If} $0 != ""
    ExecShellWait "runas" "$INSTDIR\zelvik-service.exe" "uninstall" SW_HIDE
    ${If} ${FileExists} "$PROGRAMFILES64\Zelvik\service\zelvik-service.exe"
      MessageBox MB_OK|MB_ICONSTOP "移除 Zelvik 的系统服务需要管理员权限。请重新卸载，并在系统询问时选择「是」。" /SD IDOK
      Abort
    ${EndIf}
  ${EndIf}
FunctionEnd

; After a crash the next start would switch the proxy off, but there will be no next start.
Function un.ClearLeftoverProxy
  ${If} ${FileExists} "$APPDATA\${IDENTIFIER}\sysproxy.on"
    WriteRegDWORD HKCU "${PROXY_KEY}" "ProxyEnable" 0
    Delete "$APPDATA\${IDENTIFIER}\sysproxy.on"
  ${EndIf}
FunctionEnd

Section Uninstall
  !insertmacro QuitRunningProgram
  Call un.ClearLeftoverProxy
  Call un.RemoveService

  DeleteRegValue HKCU "${LOGIN_KEY}" "Zelvik"
  DeleteRegValue HKCU "${LOGIN_APPROVAL_KEY}" "Zelvik"
  Delete "$SMPROGRAMS\Zelvik.lnk"
  Delete "$DESKTOP\Zelvik.lnk"

  !insertmacro RemoveResources
  Delete "$INSTDIR\${PROGRAM}"
  Delete "$INSTDIR\zelvik-service.exe"
  Delete "$INSTDIR\sing-box.exe"
  Delete "$INSTDIR\wintun.dll"
  Delete "$INSTDIR\libcronet.dll"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
