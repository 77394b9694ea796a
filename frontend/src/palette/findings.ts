// The rows for what the assistant has: conversations, their text, experts, workspaces and tasks.
import { Clock, Folder, MessageSquare, Sparkles, TextSearch } from 'lucide-react';
import { folderForm, isValidFolder } from '../assistant/folders';
import type { ThreadSummary } from '../assistant/protocol';
import { defaultFolder, folderName, threadSummary, threadTitle } from '../assistant/selectors';
import type { SearchHit } from '../bridge';
import { readableText } from '../lib/markdown';
import { expertName } from '../experts/state';
import { ageText, calendarDate, DAY } from '../lib/time';
import { describeSchedule } from '../tasks/scheduleTexts';
import { matches, type Marked, type Row, type Search } from './rows';

const WEEK = 7 * DAY;

export function chatRows({ query, state, now }: Search): Row[] {
  const byTitle = (thread: ThreadSummary) => Number(matches(query, threadTitle(thread)));
  return state.threads
    .filter((thread) => matches(query, threadTitle(thread), thread.preview))
    .sort((a, b) => byTitle(b) - byTitle(a) || b.updatedAt - a.updatedAt)
    .map((thread) => {
      const at = thread.updatedAt * 1000;
      const folder = isValidFolder(thread.cwd) ? thread.cwd : defaultFolder(state);
      return {
        key: thread.id,
        icon: MessageSquare,
        title: threadTitle(thread),
        side: `${folderName(state, folder)} · ${now - at < WEEK ? ageText(at, now) : calendarDate(at, now)}`,
        run: (store) => store.openThread(thread.id),
      };
    });
}

export const expertRows = ({ query, state }: Search): Row[] =>
  state.skills
    .filter((skill) => matches(query, skill.title, skill.name, skill.summary, ...skill.triggers))
    .map((skill) => ({
      key: skill.slug,
      icon: Sparkles,
      expert: skill,
      title: skill.name.trim() ? `${expertName(skill)} · ${skill.title}` : skill.title,
      side: '用这位专家开新聊天',
      run: (store) => store.pickExpert(skill),
    }));

export function spaceRows({ query, state }: Search): Row[] {
  const chats = Map.groupBy(state.threads, ({ cwd }) => folderForm(cwd));
  const folders = new Set([defaultFolder(state), ...state.projects.map(folderForm), ...chats.keys()]);
  return [...folders]
    .filter((folder) => isValidFolder(folder) && matches(query, folderName(state, folder), folder))
    .map((folder) => {
      const count = chats.get(folder)?.length;
      return {
        key: folder,
        icon: Folder,
        title: folderName(state, folder) + (count ? ` · ${count} 个聊天` : ''),
        side: '在这里新建聊天',
        run: (store) => store.newChat(folder),
      };
    });
}

export const taskRows = ({ query, state }: Search): Row[] =>
  state.tasks
    .filter(({ name, prompt }) => matches(query, name, prompt))
    .map(({ id, name, schedule }) => ({
      key: id,
      icon: Clock,
      title: name,
      side: describeSchedule(schedule),
      run: (store) => store.openTaskDetail(id),
    }));

/** Private-use characters around the match, which no Markdown reads as a mark. */
const MATCH_START = '\uE000';
const MATCH_END = '\uE001';

/** The snippet as a person reads it, with the match still marked, unless its marks took the match with them. */
function markedSnippet({ snippet, start, len }: SearchHit): Marked {
  const characters = [...snippet];
  const part = (from: number, to?: number) => characters.slice(from, to).join('');
  const text = readableText(
    part(0, start) + MATCH_START + part(start, start + len) + MATCH_END + part(start + len),
  );
  const [before = '', match = '', after] = text.split(/[\uE000\uE001]/);
  return after === undefined ? [before + match, '', ''] : [before, match, after];
}

export const contentRows = ({ state, hits }: Search): Row[] =>
  (hits ?? []).flatMap((hit): Row | [] => {
    const thread = threadSummary(state, hit.thread_id);
    if (!thread) return [];
    return {
      key: thread.id,
      icon: TextSearch,
      title: threadTitle(thread),
      snippet: markedSnippet(hit),
      side: (hit.role === 'user' ? '你说的' : '助手回的') + (hit.hits > 1 ? ` · ${hit.hits} 条` : ''),
      run: (store) => store.openThread(thread.id),
    };
  });
