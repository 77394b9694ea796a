// Which rows a tab shows, under which headings.
import { actionRows, quickActions } from './actions';
import { chatRows, contentRows, expertRows, spaceRows, taskRows } from './findings';
import type { Row, Search } from './rows';

export const TABS = [
  { value: 'all', label: '全部' },
  { value: 'chats', label: '聊天' },
  { value: 'content', label: '内容' },
  { value: 'experts', label: '专家' },
  { value: 'spaces', label: '工作区' },
  { value: 'tasks', label: '定时任务' },
  { value: 'actions', label: '操作' },
] as const;

export type Tab = (typeof TABS)[number]['value'];

export interface Section {
  heading: string;
  rows: Row[];
  /** Stands in place of rows. */
  note?: string;
}

const RECENT_CHATS = 6;
const ROWS_IN_OWN_TAB = 50;

const SOURCES: { tab: Tab; heading: string; rowsAmongAll: number; find(search: Search): Row[] }[] = [
  { tab: 'actions', heading: '操作', rowsAmongAll: 4, find: actionRows },
  { tab: 'chats', heading: '聊天', rowsAmongAll: 5, find: chatRows },
  { tab: 'experts', heading: '专家', rowsAmongAll: 4, find: expertRows },
  { tab: 'spaces', heading: '工作区', rowsAmongAll: 4, find: spaceRows },
  { tab: 'tasks', heading: '定时任务', rowsAmongAll: 4, find: taskRows },
  { tab: 'content', heading: '聊天内容', rowsAmongAll: 8, find: contentRows },
];

function allSections(tab: Tab, search: Search): Section[] {
  if (search.query === '' && tab === 'all') {
    return [
      { heading: '快捷操作', rows: quickActions(search) },
      { heading: '最近聊天', rows: chatRows(search).slice(0, RECENT_CHATS) },
    ];
  }
  if (search.query === '' && tab === 'content') {
    return [{ heading: '内容', rows: [], note: '输入要找的字，在所有聊天记录里找（只找你说的和助手回的）' }];
  }
  return SOURCES.filter((source) => tab === 'all' || tab === source.tab).map((source) => ({
    heading: source.heading,
    rows: source.find(search).slice(0, tab === 'all' ? source.rowsAmongAll : ROWS_IN_OWN_TAB),
    note: source.tab === 'content' && search.hits === null ? '正在聊天记录里找…' : undefined,
  }));
}

export const sectionsOf = (tab: Tab, search: Search) =>
  allSections(tab, search).filter(({ rows, note }) => rows.length > 0 || note);
