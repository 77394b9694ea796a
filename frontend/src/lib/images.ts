/** A picture that is ready to be drawn on a canvas. */
export async function loadImage(url: string): Promise<HTMLImageElement> {
  const image = new Image();
  image.src = url;
  await image.decode();
  return image;
}

/** Scales the picture to cover a square, and centres it there. The caller clips what overhangs. */
export function drawCovering(
  pen: CanvasRenderingContext2D,
  image: HTMLImageElement,
  centreX: number,
  centreY: number,
  side: number,
) {
  const scale = side / Math.min(image.width, image.height);
  const [width, height] = [image.width * scale, image.height * scale];
  pen.drawImage(image, centreX - width / 2, centreY - height / 2, width, height);
}
