// What the program found at start, such as a broken file that it replaced, told once above any screen.
import { X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { native } from '../bridge';
import { toastError } from '../lib/toast';
import { IconButton } from '../ui/Button';
import { Notice } from '../ui/Notice';

export function StartNotices() {
  const [notices, setNotices] = useState<string[]>([]);
  useEffect(() => {
    native.takeNotices().then(setNotices, toastError);
  }, []);
  return notices.map((text) => (
    <Notice
      key={text}
      banner
      tone="attention"
      actions={
        <IconButton
          icon={X}
          size="small"
          label="知道了"
          onClick={() => setNotices((shown) => shown.filter((notice) => notice !== text))}
        />
      }
    >
      {text}
    </Notice>
  ));
}
