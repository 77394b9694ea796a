import { FolderOpen } from 'lucide-react';
import type { Token } from 'marked';
import { memo, useContext, useEffect, useState } from 'react';
import { Thumbnail } from '../../artifacts/Thumbnail';
import { native, type FileFacts } from '../../bridge';
import { baseName, extensionOf } from '../../lib/paths';
import { fileSize } from '../../lib/sizes';
import { IconButton } from '../../ui/Button';
import { openPath, resolveLink } from '../../lib/links';
import { localLinks } from '../../lib/markdown';
import { ThreadFolder } from '../threadFolder';
import styles from './LinkedFiles.module.css';

const SETTLE_MS = 250;
const MOST_CARDS = 12;

interface LinkedFile {
  facts: FileFacts;
  title: string;
}

async function findLinkedFiles(blocks: Token[], folder: string): Promise<LinkedFile[]> {
  const textByPath = new Map<string, string>();
  for (const { address, text } of localLinks(blocks)) {
    const path = resolveLink(address, folder);
    if (path !== null && !textByPath.has(path)) textByPath.set(path, text.trim());
  }
  if (textByPath.size === 0) return [];
  const all = await native.assistantFileInfo([...textByPath.keys()]).catch(() => []);
  return all
    .filter(({ kind }) => kind !== 'missing' && kind !== 'denied')
    .slice(0, MOST_CARDS)
    .map((facts) => {
      const text = textByPath.get(facts.path);
      return { facts, title: text && baseName(text) !== facts.name ? text : facts.name };
    });
}

function subtitle({ kind, name, items, more, size = 0 }: FileFacts, pages: number | undefined): string {
  if (kind === 'folder') return `文件夹 · ${items}${more ? '+' : ''} 项`;
  const type = kind === 'image' ? '图片' : kind === 'pdf' ? 'PDF' : extensionOf(name).toUpperCase() || '文件';
  return [type, pages && `${pages} 页`, fileSize(size)].filter(Boolean).join(' · ');
}

function FileCard({ facts, title }: LinkedFile) {
  const [pages, setPages] = useState<number>();
  return (
    <div className={styles.card}>
      <button type="button" className={styles.open} title={facts.path} onClick={() => openPath(facts.path)}>
        <Thumbnail facts={facts} onPages={setPages} />
        <span className={styles.text}>
          <span>{title}</span>
          <small>{subtitle(facts, pages)}</small>
        </span>
      </button>
      <IconButton icon={FolderOpen} label="在文件夹中显示" onClick={() => openPath(facts.path, true)} />
    </div>
  );
}

/** Cards for the files that an answer links to, looked up once the answer has stopped growing. */
export const LinkedFiles = memo(function LinkedFiles({ blocks }: { blocks: Token[] }) {
  const folder = useContext(ThreadFolder);
  const [files, setFiles] = useState<LinkedFile[]>([]);
  useEffect(() => {
    let wanted = true;
    const timer = setTimeout(async () => {
      const found = await findLinkedFiles(blocks, folder);
      if (wanted) setFiles(found);
    }, SETTLE_MS);
    return () => {
      wanted = false;
      clearTimeout(timer);
    };
  }, [blocks, folder]);

  if (files.length === 0) return null;
  return (
    <div className={styles.cards}>
      {files.map((file) => (
        <FileCard key={file.facts.path} {...file} />
      ))}
    </div>
  );
});
