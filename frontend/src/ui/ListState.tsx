// What a list shows in place of its rows.
import { CircleAlert, type LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { Button } from './Button';
import styles from './ListState.module.css';
import { Spinner } from './Progress';

export function EmptyState({
  icon: Icon,
  action,
  children,
}: {
  icon?: LucideIcon;
  action?: ReactNode;
  children: ReactNode;
}) {
  return (
    <div className={styles.state}>
      {Icon && <Icon />}
      <div>{children}</div>
      {action}
    </div>
  );
}

export function LoadingState({ children = '正在加载…' }: { children?: ReactNode }) {
  return (
    <div role="status" className={styles.state}>
      <Spinner />
      <div>{children}</div>
    </div>
  );
}

export function FailedState({ onRetry, children }: { onRetry?: () => void; children: ReactNode }) {
  return (
    <div role="alert" className={styles.state}>
      <CircleAlert className={styles.failed} />
      <div>{children}</div>
      {onRetry && <Button onClick={onRetry}>重试</Button>}
    </div>
  );
}
