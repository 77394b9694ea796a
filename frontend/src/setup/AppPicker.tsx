import { X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { native, type AppRef } from '../bridge';
import { isComposing } from '../lib/keyboard';
import { toastError } from '../lib/toast';
import { Button, IconButton } from '../ui/Button';
import { CardText } from '../ui/Card';
import { TextInput } from '../ui/Input';
import { useEscapeLayer } from '../ui/layers';
import { MenuItem } from '../ui/Menu';
import { SettingsBlock, SettingsRow, SettingsValue } from '../ui/SettingsRows';
import styles from './setup.module.css';

const MOST_MATCHES = 8;

interface AppPickerProps {
  apps: AppRef[];
  disabled: boolean;
  onChange: (apps: AppRef[]) => void;
}

function AppSearch({ apps, disabled, onChange, onClose }: AppPickerProps & { onClose: () => void }) {
  const [installed, setInstalled] = useState<AppRef[] | null>(null);
  const [query, setQuery] = useState('');
  useEscapeLayer(onClose);
  useEffect(() => {
    native.assistantListApps().then(setInstalled, (error) => {
      setInstalled([]);
      toastError(error);
    });
  }, []);

  const wanted = query.trim().toLowerCase();
  const matches = (installed ?? [])
    .filter(({ id }) => !apps.some((chosen) => chosen.id === id))
    .filter(({ id, name }) => [name, id].some((text) => text.toLowerCase().includes(wanted)))
    .slice(0, MOST_MATCHES);
  const add = (app: AppRef | undefined) => {
    if (!app || disabled) return;
    onChange([...apps, app]);
    setQuery('');
  };
  return (
    <SettingsBlock>
      <div className={styles.line}>
        <TextInput
          autoFocus
          aria-label="搜索应用名"
          placeholder="搜索应用名"
          className={styles.search}
          value={query}
          onChange={(event) => setQuery(event.target.value)}
          onKeyDown={(event) => event.key === 'Enter' && !isComposing(event) && add(matches[0])}
        />
        <Button onClick={onClose}>完成</Button>
      </div>
      {matches.length === 0 ? (
        <CardText>{installed ? '没有匹配的应用' : '正在加载…'}</CardText>
      ) : (
        <div role="menu" aria-label="应用" className={styles.matches}>
          {matches.map((app) => (
            <MenuItem key={app.id} trailing={app.id} disabled={disabled} onSelect={() => add(app)}>
              {app.name}
            </MenuItem>
          ))}
        </div>
      )}
    </SettingsBlock>
  );
}

/** The rows of a settings group that keeps a list of applications. */
export function AppPicker({ emptyText, ...list }: AppPickerProps & { emptyText: string }) {
  const { apps, disabled, onChange } = list;
  const [searching, setSearching] = useState(false);
  return (
    <>
      {apps.map((app) => (
        <SettingsRow key={app.id} title={app.name} description={app.id}>
          <IconButton
            icon={X}
            label="移除"
            disabled={disabled}
            onClick={() => onChange(apps.filter((other) => other !== app))}
          />
        </SettingsRow>
      ))}
      {searching ? (
        <AppSearch {...list} onClose={() => setSearching(false)} />
      ) : (
        <SettingsRow title={apps.length === 0 && <SettingsValue>{emptyText}</SettingsValue>}>
          <Button disabled={disabled} onClick={() => setSearching(true)}>
            ＋ 添加应用
          </Button>
        </SettingsRow>
      )}
    </>
  );
}
