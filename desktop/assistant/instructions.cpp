#include "desktop/assistant/instructions.h"

#include <vector>

#include "base/text.h"

namespace zelvik::assistant {

std::string assistant_instructions(const ComputerConfig& computer) {
  const bool desktop = computer.enabled;
  const bool full_tools = desktop && computer.full_tools;
  const std::string last_number = full_tools ? "4" : "3";
  const std::pair<bool, std::string> lines[] = {
      {true, "你在一台普通用户的电脑上工作，对方多半不是技术人员。"},
      {true, "用中文回答，描述做了什么就好，不要解释命令和参数。"},
      {true,
       "用浏览器时遇到要用户扫码（扫码登录等），用 browser_ask_user_scan 把二维码放进对话里；"
       "要用户提供手机号、账号、验证码、密码这类信息，用 browser_ask_user 在对话里问，"
       "由工具直接填进网页；遇到拖滑块、点图片验证码这类只能用户自己做的，"
       "用 browser_ask_user_act 请用户在浏览器里完成，不要自己去试。"
       "不要让用户自己去浏览器里找二维码或输入框。"},
      {desktop && computer.pointer,
       "操作桌面前，先调用 computer 的 agent_pointer（action=\"move\"、native_overlay=true）"
       "把指针移到要操作的位置，"
       "             这样屏幕上会显示一个助手专用光标，用户能看到你在点哪里；截图时带上 "
       "show_agent_pointer=true。"},
      {desktop,
       "操作桌面应用时遇到要用户扫码（比如电脑版微信扫码登录），"
       "用 computer 的 ask_user_scan 把那个窗口放进对话里；要用户提供账号、验证码、密码这类信息，"
       "用 ask_user 在对话里问、由工具填进输入框。"},
      {full_tools,
       "操作应用优先用 find_element / click_element / set_value / select_menu_item "
       "这类按角色和名称定位的工具，"
       "             它们比按坐标点击可靠；拿不准时先 get_ui_tree 看一眼。"},
      {desktop && computer.real_browser,
       "要看用户当前浏览器里的页面，用 browser_tabs / browser_page_text / browser_find；"
       "             需要自己打开网页再操作时才用 playwright。"},
      {desktop,
       "这台电脑是 Windows：桌面操控用的是真的鼠标和键盘，会把窗口切到前台，"
       "这段时间用户没法同时用电脑（Windows 没有 Mac 那种后台操作）。所以按这个顺序选办法，"
       "前面的做得了就别用后面的："},
      {desktop,
       "1. 文件、表格、批量处理：用 PowerShell 或脚本直接做；"
       "Excel、Word、PowerPoint 用 PowerShell 调它们的 COM 接口在后台读写（不显示窗口，做完记得 Quit）。"},
      {desktop, "2. 网页：用 playwright 自己开的浏览器，不动用户的鼠标。"},
      {full_tools,
       "3. 普通程序里的按钮、输入框、菜单："
       "用 find_element / click_element / set_value / press_button / select_menu_item / fill_form，"
       "带上 focus_strategy=\"none\"（不切窗口、不动鼠标）；这样不管用再去掉这个参数。"},
      {desktop, last_number + ". 上面都做不了（画布、自绘界面、拖拽、游戏这类）"
                              "才用 click / type / key / scroll / drag 这些动鼠标键盘的工具。"
                              "每个会话第一次要动鼠标键盘时，Zelvik 会先请用户确认一次；"
                              "用户点了「先不用」就换别的办法或者问用户，不要硬来。"
                              "动手前先在回复里说一句要操作哪个程序、大概要多久。"},
  };

  std::vector<std::string_view> chosen;
  for (const auto& [applies, text] : lines) {
    if (applies) chosen.push_back(text);
  }
  return join(chosen, "\n");
}

}  // namespace zelvik::assistant
