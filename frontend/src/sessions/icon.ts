// A session's icon: its expert's picture or its initial, with the application's icon in the corner.
import appIcon from '../../icon.svg';
import { readPicture } from '../lib/pictures';
import { initialOf } from '../experts/Avatar';
import { drawCovering, loadImage } from '../lib/images';

const SIZE = 1024;
const INSET = 36;
const SIDE = SIZE - 2 * INSET;
const CORNER_RADIUS = 190;
const GRADIENT = ['#4f7cff', '#2f4fd8'];
const INITIAL_SIZE = 0.52 * SIDE;

const BADGE_SIDE = 0.3 * SIDE;
const BADGE_RADIUS = 0.22 * BADGE_SIDE;
const BACKING_MARGIN = 0.07 * BADGE_SIDE;
const BACKING_SIDE = BADGE_SIDE + 2 * BACKING_MARGIN;
const BACKING_RADIUS = 0.24 * BACKING_SIDE;
/** It stands out over the corner, as far as leaves its backing whole. */
const BADGE_START = SIZE - BADGE_SIDE - BACKING_MARGIN;

type Pen = CanvasRenderingContext2D;

function insideRoundedSquare(pen: Pen, start: number, side: number, radius: number, draw: () => void) {
  pen.save();
  pen.beginPath();
  pen.roundRect(start, start, side, side, radius);
  pen.clip();
  draw();
  pen.restore();
}

function fillWith(pen: Pen, style: string | CanvasGradient) {
  pen.fillStyle = style;
  pen.fillRect(0, 0, SIZE, SIZE);
}

function drawInitial(pen: Pen, name: string) {
  const gradient = pen.createLinearGradient(INSET, INSET, INSET + SIDE, INSET + SIDE);
  GRADIENT.forEach((colour, stop) => gradient.addColorStop(stop, colour));
  fillWith(pen, gradient);

  pen.fillStyle = 'white';
  pen.font = `600 ${INITIAL_SIZE}px ${getComputedStyle(document.body).fontFamily}`;
  pen.textAlign = 'center';
  // Centred by its ink, since the fonts place their baselines differently.
  const initial = initialOf(name);
  const { actualBoundingBoxAscent: above, actualBoundingBoxDescent: below } = pen.measureText(initial);
  pen.fillText(initial, SIZE / 2, (SIZE + above - below) / 2);
}

/** Answers a PNG data URL. An avatar that cannot be read gives way to the name's initial. */
export async function drawSessionIcon(
  name: string,
  avatarPath: string | null,
  avatarTime: number,
): Promise<string> {
  const [badge, avatar] = await Promise.all([
    loadImage(appIcon),
    avatarPath === null
      ? null
      : readPicture(avatarPath, avatarTime)
          .then(loadImage)
          .catch(() => null),
  ]);
  const canvas = Object.assign(document.createElement('canvas'), { width: SIZE, height: SIZE });
  const pen = canvas.getContext('2d');
  if (!pen) throw new Error('画不了图标');

  insideRoundedSquare(pen, INSET, SIDE, CORNER_RADIUS, () =>
    avatar ? drawCovering(pen, avatar, SIZE / 2, SIZE / 2, SIDE) : drawInitial(pen, name),
  );
  insideRoundedSquare(pen, BADGE_START - BACKING_MARGIN, BACKING_SIDE, BACKING_RADIUS, () =>
    fillWith(pen, 'white'),
  );
  insideRoundedSquare(pen, BADGE_START, BADGE_SIDE, BADGE_RADIUS, () =>
    pen.drawImage(badge, BADGE_START, BADGE_START, BADGE_SIDE, BADGE_SIDE),
  );
  return canvas.toDataURL('image/png');
}
