// The message with which a scheduled run begins, written and read back.

export const SCHEDULED_MARK = '⏰ 定时任务';

const UNATTENDED =
  '（这是定时自动运行，没有人在电脑前看着：请直接按下面的要求做完，不要停下来问问题；做不到的地方说明原因。）';
const FORM = new RegExp(`^${SCHEDULED_MARK}「(.*)」(.*)\\n${UNATTENDED}\\n\\n([^]*)$`);

export interface ScheduledPrompt {
  name: string;
  stamp: string;
  body: string;
}

export const scheduledPrompt = ({ name, stamp, body }: ScheduledPrompt) =>
  `${SCHEDULED_MARK}「${name}」${stamp}\n${UNATTENDED}\n\n${body}`;

/** Null for a message that the user wrote. */
export function readScheduledPrompt(text: string): ScheduledPrompt | null {
  const [whole, name = '', stamp = '', body = ''] = FORM.exec(text) ?? [];
  return whole ? { name, stamp, body } : null;
}
