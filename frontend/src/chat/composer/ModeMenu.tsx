import { Hand, ShieldCheck, ShieldOff } from 'lucide-react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import { APPROVAL_MODES, DEFAULT_MODE, MODE_TEXTS } from '../../assistant/modes';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { classes } from '../../ui/classes';
import { Menu, MenuHeading, MenuItem } from '../../ui/Menu';
import { usePopover } from '../../ui/Popover';
import styles from './Composer.module.css';

const HEADING = '需要权限的动作怎么处理';
const ICONS = { ask: Hand, auto: ShieldCheck, full: ShieldOff };

export function ModeMenu() {
  const store = useAssistantStore();
  const current = useAssistant((state) => state.mode);
  const menu = usePopover();
  return (
    <>
      <Button
        variant="quiet"
        icon={ICONS[current]}
        className={classes(styles.pill, styles.mode)}
        data-danger={current === 'full' || undefined}
        title={MODE_TEXTS[current].hint}
        {...menu.trigger}
      >
        <span>{MODE_TEXTS[current].label}</span>
      </Button>
      <Menu label={HEADING} side="above" {...menu.popover}>
        <MenuHeading>{HEADING}</MenuHeading>
        {APPROVAL_MODES.map((mode) => (
          <MenuItem
            key={mode}
            icon={ICONS[mode]}
            hint={MODE_TEXTS[mode].hint}
            checked={mode === current}
            danger={mode === 'full'}
            onSelect={() => store.setMode(mode)}
          >
            {MODE_TEXTS[mode].label} {mode === DEFAULT_MODE && <Badge>默认</Badge>}
          </MenuItem>
        ))}
      </Menu>
    </>
  );
}
