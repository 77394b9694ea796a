import { Search as SearchIcon, X } from 'lucide-react';
import { useState, type KeyboardEvent, type MouseEvent } from 'react';
import { useAssistant, useAssistantStore } from '../assistant/context';
import { isComposing } from '../lib/keyboard';
import { toastError } from '../lib/toast';
import { useRemoteStatus } from '../phone/status';
import { IconButton } from '../ui/Button';
import { Modal } from '../ui/Dialog';
import { EmptyState } from '../ui/ListState';
import { Segmented } from '../ui/Segmented';
import styles from './Palette.module.css';
import { PaletteRow } from './PaletteRow';
import type { Row } from './rows';
import { sectionsOf, TABS, type Tab } from './sections';
import { qualifies, useContentSearch } from './useContentSearch';

const LIST_ID = 'palette-rows';
const rowId = (index: number) => `${LIST_ID}-${index}`;

const wrapped = (index: number, count: number) => (index + count) % count || 0;

/** Whatever is clicked, typing goes on in the input. */
const keepFocus = (event: MouseEvent) => event.target instanceof HTMLInputElement || event.preventDefault();

function NothingFound({ query }: { query: string }) {
  if (query === '') return <EmptyState>这里还没有东西</EmptyState>;
  return (
    <EmptyState>
      <p>没有找到「{query}」</p>
      {!qualifies(query) && <small>再多打一个字，聊天内容里也会找</small>}
    </EmptyState>
  );
}

function KeyHints() {
  return (
    <small className={styles.hints}>
      <kbd>↑</kbd>
      <kbd>↓</kbd> 选择 <kbd>↵</kbd> 打开 <kbd>esc</kbd> 关闭
    </small>
  );
}

export function Palette() {
  const store = useAssistantStore();
  const state = useAssistant((whole) => whole);
  const remote = useRemoteStatus();
  const [now] = useState(Date.now);
  const [{ text, tab, index }, setView] = useState({ text: '', tab: 'all' as Tab, index: 0 });
  const query = text.trim();
  const hits = useContentSearch(query);

  const sections = sectionsOf(tab, { query, state, remote, hits, now });
  const rows = sections.flatMap((section) => section.rows);
  const selected = Math.max(0, Math.min(index, rows.length - 1));

  const setText = (typed: string) => setView({ text: typed, tab, index: 0 });
  const setTab = (chosen: Tab) => setView({ text, tab: chosen, index: 0 });
  const select = (at: number) => at !== selected && setView({ text, tab, index: at });

  function run(row: Row | undefined) {
    if (!row) return;
    store.closePalette();
    Promise.resolve(row.run(store)).catch(toastError);
  }

  function onKey(event: KeyboardEvent) {
    const nextTab = TABS.findIndex(({ value }) => value === tab) + (event.shiftKey ? -1 : 1);
    const keys: Record<string, () => void> = {
      ArrowDown: () => select(wrapped(selected + 1, rows.length)),
      ArrowUp: () => select(wrapped(selected - 1, rows.length)),
      Enter: () => run(rows[selected]),
      Tab: () => setTab(TABS[wrapped(nextTab, TABS.length)]!.value),
    };
    const act = keys[event.code === 'Tab' ? 'Tab' : event.key];
    if (!act || isComposing(event)) return;
    event.preventDefault();
    event.stopPropagation();
    act();
  }

  function drawRow(row: Row) {
    const at = rows.indexOf(row);
    const actions = { onSelect: () => select(at), onRun: () => run(row) };
    return (
      <PaletteRow
        key={row.key}
        id={rowId(at)}
        row={row}
        query={query}
        selected={at === selected}
        {...actions}
      />
    );
  }

  return (
    <Modal label="搜索" align="top" onClose={store.closePalette}>
      <div className={styles.palette} onKeyDownCapture={onKey} onMouseDown={keepFocus}>
        <header className={styles.field}>
          <SearchIcon />
          <input
            autoFocus
            role="combobox"
            aria-expanded
            aria-controls={LIST_ID}
            aria-activedescendant={rowId(selected)}
            spellCheck={false}
            placeholder="搜索聊天、专家、工作区，或者直接做点什么"
            value={text}
            onChange={(event) => setText(event.target.value)}
          />
          {text !== '' && <IconButton icon={X} size="small" label="清空" onClick={() => setText('')} />}
        </header>
        <div id={LIST_ID} role="listbox" aria-label="结果" className={styles.list}>
          {sections.map((section) => (
            <section key={section.heading} role="group" aria-label={section.heading}>
              <h3>{section.heading}</h3>
              {section.rows.map(drawRow)}
              {section.note && <p className={styles.note}>{section.note}</p>}
            </section>
          ))}
          {sections.length === 0 && <NothingFound query={query} />}
        </div>
        <footer className={styles.foot}>
          <Segmented label="范围" options={TABS} value={tab} onChange={setTab} />
          <KeyHints />
        </footer>
      </div>
    </Modal>
  );
}
