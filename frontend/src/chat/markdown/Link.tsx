import { useContext, type MouseEvent, type ReactNode } from 'react';
import { native } from '../../bridge';
import { toastError } from '../../lib/toast';
import { isLocalAddress, isWebAddress, openPath, resolveLink } from '../../lib/links';
import { ThreadFolder } from '../threadFolder';

/** Only http, https, mailto and "#" ever become an `href`. A scheme that we do not know is plain text. */
export function Link({ address, children }: { address: string; children: ReactNode }) {
  const folder = useContext(ThreadFolder);
  const opening = (href: string, open: () => void) => (
    <a
      href={href}
      title={address}
      draggable={false}
      onClick={(event: MouseEvent) => {
        event.preventDefault();
        open();
      }}
    >
      {children}
    </a>
  );
  if (isWebAddress(address)) return opening(address, () => native.openUrl(address).catch(toastError));
  if (isLocalAddress(address)) return opening('#', () => openPath(resolveLink(address, folder)));
  return /^(#|mailto:)/i.test(address) ? <a href={address}>{children}</a> : children;
}
