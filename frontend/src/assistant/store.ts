// What screens may ask of the assistant. The main window's store and a session window's replica
// both offer it. An operation that is not said to reject shows its own failure.
import type { AssistantConfigChange, ComputerConfig, Skill } from '../bridge';
import type { ReadableStore } from '../lib/store';
import type { ApprovalMode } from './modes';
import type { AssistantState, Attachment, Question } from './state';
import type { Streams } from './streams';

/** What became of the agent once new settings were stored. */
export interface SettingsEffect {
  /** The settings are enough to run it; otherwise it stops, for the user to finish them. */
  runnable: boolean;
  /** It goes on with its work in hand, and restarts or stops when that is done. */
  waiting: boolean;
}

export interface ConnectionOperations {
  /** Reads the status, and starts the agent when it is set up. Running turns are left to finish. */
  init(): Promise<void>;
  /** Restarts the agent at once. */
  connect(): Promise<void>;
  /** Rejects when nothing was stored. Settles once the agent has restarted, when it does now. */
  saveConfig(config: AssistantConfigChange): Promise<SettingsEffect>;
  /** Rejects when nothing was stored. */
  saveComputer(config: ComputerConfig): Promise<void>;
  /** The user has read that a conversation was not stored. */
  dismissUnsaved(): void;
}

export interface ThreadOperations {
  openThread(id: string): Promise<void>;
  newChat(folder?: string): void;
  rename(id: string, name: string): Promise<void>;
  archive(id: string): Promise<void>;
  remove(id: string): Promise<void>;
  markRead(id: string): void;
  /** How many other threads are busy. */
  busyOthers(id: string): number;
}

export interface SendRequest {
  /** Null starts a thread. */
  threadId: string | null;
  text: string;
  attachments: Attachment[];
  skill: Skill | null;
  cwd: string;
  model: string;
  effort: string;
  mode: ApprovalMode;
  /** Absent for the main window's composer. */
  origin?: 'window' | 'phone';
}

export interface TurnOperations {
  /**
   * Answers the id of the thread that the message went to, and rejects on failure. `onShown` is
   * called once the message stands in that thread; later failures are noted there too.
   */
  sendTo(request: SendRequest, onShown?: (threadId: string) => void): Promise<string>;
  interruptThread(id: string): Promise<void>;
}

export interface ComposerOperations {
  /** Clears the draft and sends the text with the attachments. What could not be sent is put back. */
  send(text: string): Promise<void>;
  interrupt(): Promise<void>;
  /** Also offers the expert that fits the text. */
  setDraft(text: string): void;
  decideSkill(decision: 'use' | 'skip'): void;
  setDraftCwd(folder: string): void;
  setModel(model: string): void;
  setEffort(effort: string): void;
  setMode(mode: ApprovalMode): void;
}

export interface AttachmentOperations {
  addAttachments(paths: string[]): Promise<void>;
  removeAttachment(path: string): void;
  pickImages(): Promise<void>;
  /** Rejects with the text to show. */
  pasteImage(base64: string, ext: string): Promise<void>;
  /** Rejects with the text to show. */
  pasteFile(name: string, size: number, readBase64: () => Promise<string>): Promise<void>;
}

export interface ProjectOperations {
  addProject(): Promise<void>;
  removeProject(path: string): Promise<void>;
}

export interface QuestionOperations {
  answer(question: Question, result: object): void;
  allowToolForSession(question: Question): void;
}

export interface DesktopOperations {
  restoreDesktop(): Promise<void>;
  dismissDesktopStop(id: string): void;
}

export interface ViewOperations {
  setDebug(on: boolean): void;
  openPalette(): void;
  closePalette(): void;
}

/**
 * A feature in another folder adds its operations by merging them into this interface (`declare
 * module`), and a line in app/assistantStore.ts.
 */
export interface AssistantStore
  extends
    ReadableStore<AssistantState>,
    ConnectionOperations,
    ThreadOperations,
    TurnOperations,
    ComposerOperations,
    AttachmentOperations,
    ProjectOperations,
    QuestionOperations,
    DesktopOperations,
    ViewOperations {
  streams: Pick<Streams, 'latest' | 'watch'>;
}
