import { Copy, FolderOpen } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { native } from '../bridge';
import { copyText } from '../lib/clipboard';
import { showToast, toastError } from '../lib/toast';
import { Button } from '../ui/Button';
import styles from './LogPage.module.css';

const POLL_MS = 2000;

function useLogLines(): string[] {
  const [lines, setLines] = useState<string[]>([]);
  useEffect(() => {
    const read = () => native.getLogs().then(setLines, toastError);
    void read();
    const timer = setInterval(read, POLL_MS);
    return () => clearInterval(timer);
  }, []);
  return lines;
}

export function LogPage() {
  const lines = useLogLines();
  const text = lines.join('\n');
  const box = useRef<HTMLPreElement>(null);
  useLayoutEffect(() => {
    box.current!.scrollTop = box.current!.scrollHeight;
  }, [text]);
  const copy = async () =>
    showToast((await copyText(text)) ? '日志已复制' : '复制失败，可在日志目录中取文件');
  return (
    <div className={styles.page}>
      <header>
        <span>{lines.length} 行</span>
        <Button icon={Copy} disabled={lines.length === 0} onClick={copy}>
          复制
        </Button>
        <Button icon={FolderOpen} onClick={() => native.revealLogs().catch(toastError)}>
          打开目录
        </Button>
      </header>
      <pre ref={box} role="log" aria-label="运行日志" tabIndex={0}>
        {text || '暂无日志'}
      </pre>
    </div>
  );
}
