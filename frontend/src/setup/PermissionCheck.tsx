import { useCallback, useEffect, useState } from 'react';
import { native } from '../bridge';
import { errorText } from '../lib/errors';
import { singleFlight } from '../lib/singleFlight';
import { Button } from '../ui/Button';
import { CardText } from '../ui/Card';
import { Disclosure } from '../ui/Disclosure';
import { SettingsBlock, SettingsRow, StatusMark } from '../ui/SettingsRows';
import { readChecks, type Check } from './permissions';
import styles from './setup.module.css';

const runChecks = singleFlight(async () => readChecks(await native.assistantCheckComputerUse()));

function CheckLine({ mark, text }: Check) {
  return (
    <div className={styles.line}>
      <StatusMark status={mark} />
      <p>{text}</p>
    </div>
  );
}

function Report({ checks, checking }: { checks: Check[]; checking: boolean }) {
  const problems = checks.filter(({ mark }) => mark !== 'ok');
  return (
    <>
      {problems.length === 0 && (
        <CheckLine
          mark="ok"
          text={`一切正常，助手可以看屏幕、也能动手操作${checking ? '（正在重新检查…）' : ''}`}
        />
      )}
      {problems.map((check, index) => (
        <CheckLine key={index} {...check} />
      ))}
      <Disclosure summary={`全部 ${checks.length} 项检查`}>
        <div className={styles.checks}>
          {checks.map((check, index) => (
            <CheckLine key={index} {...check} />
          ))}
        </div>
      </Disclosure>
    </>
  );
}

/** Checks by itself unless it is `blocked`, which says why it cannot: control is off, or its component is missing. */
export function PermissionCheck({ blocked }: { blocked: string | null }) {
  const possible = blocked === null;
  const [outcome, setOutcome] = useState<{ checks?: Check[]; error?: string }>({});
  const [checking, setChecking] = useState(false);
  const check = useCallback(async () => {
    setChecking(true);
    setOutcome(
      await runChecks().then(
        (checks) => ({ checks }),
        (error) => ({ error: errorText(error) }),
      ),
    );
    setChecking(false);
  }, []);
  useEffect(() => {
    if (possible) void check();
  }, [possible, check]);

  return (
    <>
      <SettingsRow
        title="能否操控"
        description={blocked ?? '这里会真的跑一次截图和窗口识别，看助手能不能看到屏幕、动手操作。'}
      >
        <Button disabled={checking || !possible} onClick={check}>
          {checking ? '检查中…' : '重新检查'}
        </Button>
      </SettingsRow>
      {(outcome.error || outcome.checks) && (
        <SettingsBlock>
          {outcome.error && <CardText danger>{outcome.error}</CardText>}
          {outcome.checks && <Report checks={outcome.checks} checking={checking} />}
        </SettingsBlock>
      )}
    </>
  );
}
