// Says what a shell command does, in words for people who do not read commands.
import { baseName } from '../lib/paths';

const MAX_DETAIL_LENGTH = 40;

const RUN = '运行命令';
const VIEW = '查看文件内容';
const WRITE = '写入文件';
const VIEW_SKILL = '查看技能说明';

const programs = (names: string, rest = '') =>
  new RegExp(`^(?:${names.replaceAll(' ', '|')})(?=\\s|$)${rest}`);

/** The first match wins. */
const VERBS: [RegExp, string][] = [
  [programs('cat head tail less more bat'), VIEW],
  [programs('sed', '\\s+-n'), VIEW],
  [programs('ls find tree du stat file pwd'), '查看文件夹'],
  [programs('grep rg ag ack'), '搜索内容'],
  [programs('mkdir'), '创建文件夹'],
  [programs('mv'), '移动文件'],
  [programs('cp rsync ditto'), '复制文件'],
  [programs('rm rmdir trash'), '删除文件'],
  [programs('touch tee'), WRITE],
  [programs('echo printf', '[^]*>'), WRITE],
  [programs('apply_patch'), '修改文件'],
  [programs('python python3 node ruby perl osascript swift deno bun'), '运行脚本'],
  [programs('bash sh zsh', '\\s+\\S+\\.sh\\b'), '运行脚本'],
  [programs('open'), '打开文件或应用'],
  [programs('curl wget http https'), '访问网络'],
  [programs('git'), '操作代码仓库'],
  [programs('npm pnpm yarn pip pip3 brew cargo uv gem', '[^|]*\\b(?:install|add)\\b'), '安装组件'],
  [programs('npm pnpm yarn cargo make xcodebuild go tsc gradle mvn'), '构建或运行项目'],
  [programs('unzip zip tar gzip gunzip 7z'), '压缩或解压文件'],
  [programs('sips convert magick ffmpeg qlmanage'), '处理图片或视频'],
  [programs('pbcopy pbpaste'), '读写剪贴板'],
  [programs('defaults launchctl sudo networksetup scutil'), '修改系统设置'],
  [programs('which command\\s+-v type env printenv uname sw_vers date whoami'), '检查环境'],
  [programs('ps pgrep pkill kill top lsof'), '管理进程'],
  [programs('chmod chown xattr'), '修改文件权限'],
];

const LOOKS_LIKE_PATH = /^(~|\.{0,2}\/|[A-Za-z]:[\\/])|\/|\.[A-Za-z0-9]{1,5}$/;
const LEADING_CD = /^cd\s+(?:"[^"]*"|'[^']*'|[^\s;&|]+)\s*(?:&&|;)\s*/;

/** More than one command, or one whose arguments run another: no single verb is the whole truth. */
const SUBSTITUTION = /[`(]/;
const COMPOUND = /[;&|\r\n]|^env\s+\S|^find\s.*\s-(?:delete|exec|ok|fprint|fls)/;

/**
 * A sed script can run commands (`e`) and write files (`w`, `W`, and those flags of `s`), so only
 * `sed -n` with one script of line addresses and `p` or `=`, then files, is a mere look. A `$` is
 * the last line only inside single quotes; elsewhere the shell expands it.
 */
function sedPrint(quote: string, lastLine: string, notInRegex: string): string {
  const address = String.raw`(?:\d+(?:~\d+)?${lastLine}|/[^/\\${notInRegex}]*/)`;
  return String.raw`${quote}(?:${address}(?:,(?:${address}|[+~]\d+))?)?!?[p=]${quote}`;
}
const SED_SCRIPTS = [
  sedPrint("'", String.raw`|\$`, "'"),
  sedPrint('"', '', '"$'),
  sedPrint('', '', String.raw`\s'"$`),
];
const SED_PRINT = new RegExp(String.raw`^sed\s+-n\s+(?:${SED_SCRIPTS.join('|')})(?:\s+[^\s-]\S*)*$`);
const actsUnsaid = (bare: string) => COMPOUND.test(bare) || (/^sed\s/.test(bare) && !SED_PRINT.test(bare));

export interface CommandWords {
  verb: string;
  /** The name of the file that the command is about, or empty. */
  detail: string;
}

/** The agent quotes a shell's script only as far as it must: in single quotes, in double quotes, or not at all. */
const SHELL_CALL = /^(?:\/bin\/)?(?:zsh|bash|sh)\s+-l?c\s+(?:'((?:[^']|'\\''|'"'"')*)'|"([^"$`\\]*)"|(\w+))$/;

const unwrapShell = (command: string) =>
  (SHELL_CALL.exec(command.trim())?.slice(1).join('') ?? command).trim();

function detailOf(command: string): string {
  const [first = ''] = command.split(/\|\||&&|[|;]/);
  const words = (first.match(/"[^"]*"|'[^']*'|\S+/g) ?? []).slice(1).map((word) => word.replace(/["']/g, ''));
  const name = baseName(words.find((word) => !word.startsWith('-') && LOOKS_LIKE_PATH.test(word)) ?? '');
  return name.length <= MAX_DETAIL_LENGTH ? name : '';
}

function wordsOf(command: string): CommandWords {
  const verb = VERBS.find(([pattern]) => pattern.test(command))?.[1];
  return verb ? { verb, detail: detailOf(command) } : { verb: RUN, detail: '' };
}

/** For a step of the transcript. */
export function describeCommand(command: string): CommandWords {
  if (command.includes('SKILL.md')) return { verb: VIEW_SKILL, detail: '' };
  return wordsOf(unwrapShell(command).replace(LEADING_CD, ''));
}

/** For the title of an approval, where the words must never make a command look milder than it is. */
export function describeForApproval(command: string): string {
  const unwrapped = unwrapShell(command);
  const bare = unwrapped.replace(LEADING_CD, '');
  const { verb, detail } = wordsOf(bare);
  const writesUnsaid = bare.includes('>') && verb !== WRITE;
  if (SUBSTITUTION.test(unwrapped) || actsUnsaid(bare) || writesUnsaid) return RUN;
  if (verb === VIEW && bare.includes('SKILL.md')) return VIEW_SKILL;
  return detail ? `${verb} ${detail}` : verb;
}
