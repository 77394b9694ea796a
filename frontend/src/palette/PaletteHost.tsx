import { Search } from 'lucide-react';
import { useEffect } from 'react';
import { useAssistant, useAssistantStore } from '../assistant/context';
import { isComposing, shortcutLabel } from '../lib/keyboard';
import { IconButton } from '../ui/Button';
import { Palette } from './Palette';

const isShortcut = (event: KeyboardEvent) =>
  (event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey && event.key.toLowerCase() === 'k';

const dialogIsOpen = () => document.querySelector('[aria-modal]') !== null;

/** Shows the palette while it is open. Its code is not loaded lazily: typing starts right after the shortcut. */
export function PaletteHost() {
  const store = useAssistantStore();
  const open = useAssistant((state) => state.paletteOpen);
  useEffect(() => {
    function onKey(event: KeyboardEvent) {
      if (!isShortcut(event) || isComposing(event) || (!open && dialogIsOpen())) return;
      event.preventDefault();
      if (open) store.closePalette();
      else store.openPalette();
    }
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [store, open]);
  return open && <Palette />;
}

export function SearchButton() {
  const { openPalette } = useAssistantStore();
  return (
    <IconButton
      icon={Search}
      label={`搜索聊天、专家、工作区（${shortcutLabel('K')}）`}
      onClick={openPalette}
    />
  );
}
