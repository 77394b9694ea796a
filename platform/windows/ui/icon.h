// Icons for windows and the notification area, in the sizes that a screen's scale calls for.
#pragma once

#include "platform/windows/win32.h"

namespace zelvik::platform {

using Icon = Owned<HICON, ::DestroyIcon>;

enum class IconSize { caption = SM_CXSMICON, taskbar = SM_CXICON };

/// The icon in the program's resources, which is drawn for each size and so is sharper than a scaled picture.
Icon program_icon(IconSize size, UINT dpi);
Icon icon_from_png(std::string_view png, IconSize size, UINT dpi);

}  // namespace zelvik::platform
