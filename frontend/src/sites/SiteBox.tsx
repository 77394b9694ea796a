import { Ellipsis, Globe, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { native, type Site } from '../bridge';
import { showToast, toastFailure } from '../lib/toast';
import { useAction } from '../lib/useAction';
import { Badge } from '../ui/Badge';
import { Button, IconButton } from '../ui/Button';
import { Card } from '../ui/Card';
import { Dialog } from '../ui/Dialog';
import { Menu, MenuItem } from '../ui/Menu';
import { usePopover } from '../ui/Popover';
import { ShareLink, SiteLink } from './SiteLink';
import styles from './sites.module.css';

interface SiteBoxProps {
  site: Site;
  onDeleted: () => void;
}

function DeleteDialog({ site, onDeleted, onClose }: SiteBoxProps & { onClose: () => void }) {
  const [remove, removing] = useAction(async () => {
    await native.siteDelete(site.id);
    showToast('网站删除了');
    onClose();
    onDeleted();
  }, toastFailure('没删除成功'));
  return (
    <Dialog
      title="删除这个网站？"
      size="small"
      onClose={() => removing || onClose()}
      actions={
        <>
          <Button disabled={removing} onClick={onClose}>
            取消
          </Button>
          <Button variant="danger" disabled={removing} onClick={() => remove()}>
            {removing ? '正在删除…' : '删除网站'}
          </Button>
        </>
      }
    >
      <SiteLink url={site.url} />
      <p>网页和收到的数据都会删除，无法恢复。</p>
    </Dialog>
  );
}

/** The thread's site, at the top of the artifacts panel. */
export function SiteBox({ site, onDeleted }: SiteBoxProps) {
  const menu = usePopover();
  const [deleting, setDeleting] = useState(false);
  return (
    <Card aria-label="网站" className={styles.box}>
      <header className={styles.line}>
        <Globe className={site.disabled ? undefined : styles.online} />
        <strong>网站</strong>
        {site.disabled && <Badge tone="danger">已下线</Badge>}
        <IconButton size="small" icon={Ellipsis} label="更多" {...menu.trigger} />
      </header>
      {site.disabled && <p className={styles.side}>管理员把这个网站下线了，链接暂时打不开。</p>}
      <ShareLink url={site.url} />
      <Menu label="更多" align="end" {...menu.popover}>
        <MenuItem danger icon={Trash2} onSelect={() => setDeleting(true)}>
          删除网站…
        </MenuItem>
      </Menu>
      {deleting && <DeleteDialog site={site} onDeleted={onDeleted} onClose={() => setDeleting(false)} />}
    </Card>
  );
}
