import { useContext } from 'react';
import { isLocalAddress, isWebAddress, resolveLink } from '../links';
import { LocalPicture, RemotePicture } from '../Picture';
import { ThreadFolder } from '../threadFolder';

export function MarkdownImage({ address, alt }: { address: string; alt: string }) {
  const folder = useContext(ThreadFolder);
  if (isWebAddress(address) || /^data:/i.test(address)) return <RemotePicture url={address} alt={alt} />;
  return <LocalPicture path={isLocalAddress(address) ? resolveLink(address, folder) : null} alt={alt} />;
}
