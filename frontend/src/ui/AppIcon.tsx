import { useId, useMemo } from 'react';
import markup from '../../icon.svg?raw';
import styles from './AppIcon.module.css';

/**
 * The program's icon, drawn in the page's own document from the same file. As an image, the web view
 * makes a document of its own for the drawing, which held the first screen back by some 8 ms. Each
 * icon names its gradient apart, as another icon of the page may be hidden.
 */
export function AppIcon({ size }: { size: number }) {
  const id = `icon${useId().replace(/\W/g, '')}`;
  const drawing = useMemo(
    () => ({
      __html: markup
        .replace('<svg ', `<svg width="${size}" height="${size}" aria-hidden="true" `)
        .replaceAll('"tile"', `"${id}"`)
        .replaceAll('#tile)', `#${id})`),
    }),
    [id, size],
  );
  return <span className={styles.icon} dangerouslySetInnerHTML={drawing} />;
}
