// The scheduled tasks' share of the assistant's store.
import type { Skill, WakeAnswer } from '../bridge';
import type { ToolCall } from '../assistant/tools/tool';
import type { Task, TaskDraft } from './task';
import type { CardOutcome } from './taskFile';

export const CARD_ACTIONS = ['create', 'update', 'delete'] as const;

/** What the model proposed. Nothing comes of it until the user confirms. */
export interface TaskCard {
  callId: string;
  threadId: string;
  action: (typeof CARD_ACTIONS)[number];
  draft: TaskDraft | null;
  taskId: string | null;
  name: string | null;
  args: ToolCall['args'];
  state: 'pending' | 'done' | 'dismissed';
}

export interface TaskState {
  tasks: Task[];
  /** The task file has been read. */
  tasksReady: boolean;
  /** The first read of the task file has ended, whether or not the file could be read. */
  tasksTried: boolean;
  /** The master switch. */
  tasksOn: boolean;
  tasksWake: boolean;
  /** The last request to wake the computer, with `at` in Unix seconds, and how it went. */
  wake: (WakeAnswer & { at: number | null }) | null;
  /** What the editor was opened with. */
  taskEditor: TaskDraft | null;
  /** The id of the task whose detail is open. */
  taskDetail: string | null;
  /** By tool-call id, and by the id of the call's item where that differs. */
  taskCards: Record<string, TaskCard>;
}

export const initialTaskState: TaskState = {
  tasks: [],
  tasksReady: false,
  tasksTried: false,
  tasksOn: true,
  tasksWake: true,
  wake: null,
  taskEditor: null,
  taskDetail: null,
  taskCards: {},
};

export const findTask = (state: TaskState, id: unknown) => state.tasks.find((task) => task.id === id);

/** The next run of each task that will fire, as things stand. */
export const comingRuns = ({ tasks, tasksReady, tasksOn }: TaskState) =>
  tasksReady && tasksOn ? tasks.flatMap((task) => (task.enabled ? (task.nextRunAt ?? []) : [])) : [];

/** Each answers why it was refused, or null, and says either in a toast unless `quiet`. */
export interface TaskEditOperations {
  createTask(draft: TaskDraft): string | null;
  updateTask(id: string, draft: TaskDraft): string | null;
  deleteTask(id: string): string | null;
  toggleTask(id: string, quiet?: boolean): string | null;
  runTaskNow(id: string, quiet?: boolean): string | null;
  setTasksOn(on: boolean): string | null;
  setTasksWake(on: boolean): string | null;
  installWakeHelper(): Promise<void>;
}

export interface TaskViewOperations {
  /** See drafts.ts. Null closes the editor. */
  openTaskEditor(draft: TaskDraft | null): void;
  /** Opens the editor on a new task that works by the expert's methods. */
  scheduleExpert(skill: Skill): void;
  /** Null closes the detail. */
  openTaskDetail(id: string | null): void;
  openTaskResult(id: string): void;
}

export interface TaskCardOperations {
  /** Makes the card of a call from an earlier run of the program. */
  restoreCard(callId: string, threadId: string, args: unknown): void;
  confirmCard(callId: string): void;
  dismissCard(callId: string): void;
  editCard(callId: string): void;
}

export type TaskOperations = TaskEditOperations & TaskViewOperations & TaskCardOperations;

/** The task file remembers the outcome of every kind of confirmation card. */
export interface CardLogInternals {
  logCard(key: string, outcome: CardOutcome): void;
  loggedCard(key: string): CardOutcome | undefined;
}

// The store keeps this slice in its snapshot.
declare module '../assistant/state' {
  interface AssistantState extends TaskState {}
}

// Screens ask these of the store.
declare module '../assistant/store' {
  interface AssistantStore extends TaskOperations {}
}

// The store's modules see these of one another.
declare module '../assistant/core' {
  interface Core extends CardLogInternals {}
}
