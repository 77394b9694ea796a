import { useContext } from 'react';
import { isLocalAddress, isWebAddress, resolveLink } from '../../lib/links';
import { LocalPicture, RemotePicture } from '../Picture';
import { PictureVersion } from '../../lib/pictures';
import { ThreadFolder } from '../threadFolder';

export function MarkdownImage({ address, alt }: { address: string; alt: string }) {
  const folder = useContext(ThreadFolder);
  const version = useContext(PictureVersion);
  if (isWebAddress(address) || /^data:/i.test(address)) return <RemotePicture url={address} alt={alt} />;
  const path = isLocalAddress(address) ? resolveLink(address, folder) : null;
  return <LocalPicture path={path} alt={alt} version={version} />;
}
