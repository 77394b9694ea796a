// The picture with which an expert is passed on: who it is, and the code as text and as a QR code.
// It leaves the program, so it has colours and fonts of its own.
import appIcon from '../../icon.svg';
import type { Share, Skill } from '../bridge';
import { readPicture } from '../lib/pictures';
import { drawCovering, loadImage } from '../lib/images';
import { qrOutline } from '../lib/qr';
import { firstCharacters } from '../lib/text';
import { shownCode } from './shareCode';
import { expertName, expertRole } from './state';
import { validUntil } from './texts';

const WIDTH = 1080;
const HEIGHT = 1440;
const MIDDLE = WIDTH / 2;
const MARGIN = 72;
const TEXT_WIDTH = 880;

const INK = '#1a1c20';
const GREY = '#6b7280';
const BLUE = '#2f6bff';
const SANS = '"PingFang SC", "Hiragino Sans GB", "Microsoft YaHei", "Noto Sans CJK SC", sans-serif';
const MONO = '"SF Mono", Menlo, Consolas, "Roboto Mono", monospace';

const ICON = { top: 64, side: 52, radius: 12 };
const AVATAR = { y: 300, radius: 140, ring: 150 };
const PERSON = { nameY: 540, titleY: 600 };
const SUMMARY = { gap: 76, lineHeight: 54, lines: 3 };
const CHIPS = { count: 5, above: 50, height: 50, padding: 22, gap: 14 };
const CARD = { top: 930, width: 936, height: 420, radius: 36, padding: 56 };
const QR = { side: 300, top: CARD.top + 36, quietZone: 2 };

type Pen = CanvasRenderingContext2D;

function setText(pen: Pen, font: string, colour: string, align: CanvasTextAlign = 'center', family = SANS) {
  Object.assign(pen, { font: `${font} ${family}`, fillStyle: colour, textAlign: align });
}

/** Breaks between any two characters, as Chinese allows. The last line ends in "…" when text is left. */
function wrap(pen: Pen, text: string, maxLines: number): string[] {
  const lines: string[] = [];
  let line = '';
  for (const character of text.replace(/\s+/g, ' ').trim()) {
    if (pen.measureText(line + character).width > TEXT_WIDTH) {
      if (lines.length + 1 === maxLines) return [...lines, line.replace(/.$/u, '…')];
      lines.push(line);
      line = '';
    }
    line += character;
  }
  return line ? [...lines, line] : lines;
}

const writeLine = (pen: Pen, text: string, y: number) => pen.fillText(wrap(pen, text, 1).join(), MIDDLE, y);

function traceBox(pen: Pen, x: number, y: number, width: number, height: number, radius: number) {
  pen.beginPath();
  pen.roundRect(x, y, width, height, radius);
}

function fillAvatarCircle(pen: Pen, radius: number, colour: string) {
  traceBox(pen, MIDDLE - radius, AVATAR.y - radius, 2 * radius, 2 * radius, radius);
  pen.fillStyle = colour;
  pen.fill();
}

function drawBackground(pen: Pen) {
  const gradient = pen.createLinearGradient(0, 0, 0, HEIGHT);
  gradient.addColorStop(0, '#eaf0ff');
  gradient.addColorStop(0.55, 'white');
  pen.fillStyle = gradient;
  pen.fillRect(0, 0, WIDTH, HEIGHT);
}

function drawBrand(pen: Pen, icon: HTMLImageElement) {
  const left = MARGIN + ICON.side + 16;
  setText(pen, 'bold 30px', INK, 'left');
  pen.fillText('Zelvik', left, ICON.top + 24);
  setText(pen, '22px', GREY, 'left');
  pen.fillText('我的专家 · 分享给你', left, ICON.top + ICON.side + 2);
  setText(pen, '24px', GREY);
  pen.fillText(`TarvoZelvik · 你的全能 AI 搭档 · ${PRODUCT.url}`, MIDDLE, HEIGHT - 36);
  traceBox(pen, MARGIN, ICON.top, ICON.side, ICON.side, ICON.radius);
  pen.clip();
  pen.drawImage(icon, MARGIN, ICON.top, ICON.side, ICON.side);
}

function drawAvatar(pen: Pen, avatar: HTMLImageElement | null, name: string) {
  Object.assign(pen, { shadowColor: 'rgba(47, 107, 255, 0.22)', shadowBlur: 40 });
  fillAvatarCircle(pen, AVATAR.ring, 'white');
  pen.shadowColor = 'transparent';
  fillAvatarCircle(pen, AVATAR.radius, '#e0e8ff');
  pen.clip();
  if (avatar) return drawCovering(pen, avatar, MIDDLE, AVATAR.y, 2 * AVATAR.radius);
  setText(pen, 'bold 130px', BLUE);
  pen.textBaseline = 'middle';
  pen.fillText(firstCharacters(name, 1) || '专', MIDDLE, AVATAR.y);
}

/** As many as fit in one row. */
function drawChips(pen: Pen, words: string[], top: number) {
  setText(pen, '28px', INK);
  const chips = words
    .slice(0, CHIPS.count)
    .map((word) => ({ word, width: pen.measureText(word).width + 2 * CHIPS.padding }));
  const rowWidth = () => chips.reduce((sum, { width }) => sum + width + CHIPS.gap, -CHIPS.gap);
  while (rowWidth() > CARD.width) chips.pop();

  pen.textBaseline = 'middle';
  let left = MIDDLE - rowWidth() / 2;
  for (const { word, width } of chips) {
    traceBox(pen, left, top, width, CHIPS.height, CHIPS.height / 2);
    pen.fillStyle = '#f1f4fa';
    pen.fill();
    pen.fillStyle = INK;
    pen.fillText(word, left + width / 2, top + CHIPS.height / 2);
    left += width + CHIPS.gap;
  }
}

function drawPerson(pen: Pen, skill: Skill) {
  setText(pen, 'bold 76px', INK);
  writeLine(pen, expertName(skill), PERSON.nameY);
  setText(pen, '38px', GREY);
  writeLine(pen, expertRole(skill), PERSON.titleY);

  setText(pen, '36px', INK);
  let y = expertRole(skill) ? PERSON.titleY : PERSON.nameY;
  for (const [index, line] of wrap(pen, skill.summary, SUMMARY.lines).entries()) {
    y += index === 0 ? SUMMARY.gap : SUMMARY.lineHeight;
    pen.fillText(line, MIDDLE, y);
  }
  drawChips(pen, skill.triggers, y + CHIPS.above);
}

function drawCard(pen: Pen, { code, expires_at }: Share) {
  traceBox(pen, MARGIN, CARD.top, CARD.width, CARD.height, CARD.radius);
  Object.assign(pen, { fillStyle: 'white', strokeStyle: BLUE, lineWidth: 3 });
  pen.setLineDash([14, 10]);
  pen.fill();
  pen.stroke();

  const write = (text: string, y: number) => pen.fillText(text, MARGIN + CARD.padding, CARD.top + y);
  setText(pen, '30px', GREY, 'left');
  write('分享码', 84);
  write(validUntil(expires_at), 364);
  setText(pen, 'bold 92px', BLUE, 'left', MONO);
  write(shownCode(code), 180);
  setText(pen, '30px', INK, 'left');
  write('打开 Zelvik →「我的专家」', 256);
  write('点「导入」，输入分享码', 302);
}

function drawQrCode(pen: Pen, url: string) {
  const left = MARGIN + CARD.width - CARD.padding - QR.side;
  setText(pen, '26px', GREY);
  pen.fillText('扫码查看', left + QR.side / 2, QR.top + QR.side + 40);
  const { side, path } = qrOutline(url, QR.quietZone);
  pen.translate(left, QR.top);
  pen.scale(QR.side / side, QR.side / side);
  pen.fillStyle = INK;
  pen.fill(new Path2D(path));
}

async function avatarOf({ avatar, avatar_mtime }: Skill): Promise<HTMLImageElement | null> {
  try {
    return avatar === null ? null : await loadImage(await readPicture(avatar, avatar_mtime));
  } catch (cause) {
    throw new Error('头像读不出来', { cause });
  }
}

/** Answers a PNG data URL. */
export async function drawPoster(skill: Skill, share: Share): Promise<string> {
  const canvas = Object.assign(document.createElement('canvas'), { width: WIDTH, height: HEIGHT });
  const pen = canvas.getContext('2d');
  if (!pen) throw new Error('画不了图（浏览器不支持 canvas）');
  const [icon, avatar] = await Promise.all([loadImage(appIcon), avatarOf(skill)]);

  const layers = [
    () => drawBackground(pen),
    () => drawBrand(pen, icon),
    () => drawAvatar(pen, avatar, expertName(skill)),
    () => drawPerson(pen, skill),
    () => drawCard(pen, share),
    () => drawQrCode(pen, share.url),
  ];
  for (const draw of layers) {
    pen.save();
    draw();
    pen.restore();
  }
  return canvas.toDataURL('image/png');
}
