import { Plus, X } from 'lucide-react';
import { useState } from 'react';
import { clockTime, isoDate } from '../../lib/time';
import { Button, IconButton } from '../../ui/Button';
import { Select, TextInput } from '../../ui/Input';
import { Segmented } from '../../ui/Segmented';
import {
  DAYS,
  knownDays,
  MAX_TIMES,
  nextRun,
  parseLocalMoment,
  scheduleProblem,
  type Day,
  type Schedule,
} from '../schedule';
import { anotherTime, withType } from '../scheduleEdits';
import { dayName, describeSchedule, intervalText, nextRunText } from '../scheduleTexts';
import styles from './tasks.module.css';

const TYPES = [
  { value: 'daily', label: '每天' },
  { value: 'weekdays', label: '工作日' },
  { value: 'weekly', label: '每周' },
  { value: 'hourly', label: '每隔几小时' },
  { value: 'once', label: '只一次' },
] as const;

const USUAL_INTERVALS = [1, 2, 3, 4, 6, 8, 12, 24];

interface Editing<Value> {
  value: Value;
  onChange: (value: Value) => void;
}

function DayButtons({ label, value, onChange }: Editing<Day[]> & { label: string }) {
  const toggle = (day: Day) =>
    onChange(value.includes(day) ? value.filter((other) => other !== day) : knownDays([...value, day]));
  return (
    <div role="group" aria-label={label} className={styles.line}>
      <span className={styles.side}>{label}</span>
      {DAYS.map((day) => (
        <button
          key={day}
          type="button"
          className={styles.day}
          aria-pressed={value.includes(day)}
          onClick={() => toggle(day)}
        >
          {dayName(day)}
        </button>
      ))}
    </div>
  );
}

function TimeBoxes({ value, onChange }: Editing<string[]>) {
  return (
    <div className={styles.line}>
      {value.map((time, index) => (
        <span key={index} className={styles.time}>
          <TextInput
            type="time"
            aria-label="时间"
            value={time}
            onChange={(event) => onChange(value.with(index, event.target.value))}
          />
          {value.length > 1 && (
            <IconButton
              icon={X}
              size="small"
              label="去掉这个时间"
              onClick={() => onChange(value.toSpliced(index, 1))}
            />
          )}
        </span>
      ))}
      {value.length < MAX_TIMES && (
        <Button variant="quiet" icon={Plus} onClick={() => onChange([...value, anotherTime(value)])}>
          再加一个时间
        </Button>
      )}
    </div>
  );
}

function IntervalSelect({ value, onChange }: Editing<number>) {
  const offered = [...new Set([...USUAL_INTERVALS, value])].sort((a, b) => a - b);
  return (
    <Select aria-label="间隔" value={value} onChange={(event) => onChange(Number(event.target.value))}>
      {offered.map((hours) => (
        <option key={hours} value={hours}>
          {intervalText(hours)}（整点）
        </option>
      ))}
    </Select>
  );
}

/** Keeps what is typed, since half a date is no moment; the schedule then holds one that has passed. */
function MomentBox({ value, onChange }: Editing<number>) {
  const [text, setText] = useState(`${isoDate(value)}T${clockTime(value)}`);
  return (
    <span className={styles.time}>
      <TextInput
        type="datetime-local"
        aria-label="日期和时间"
        value={text}
        onChange={(event) => {
          setText(event.target.value);
          onChange(parseLocalMoment(event.target.value) ?? 0);
        }}
      />
    </span>
  );
}

function summaryOf(schedule: Schedule, now: number): string {
  const next = scheduleProblem(schedule, now) === null ? nextRun(schedule, now) : null;
  if (next !== null) return `${describeSchedule(schedule)}，下次是 ${nextRunText(next, now)}`;
  return schedule.type === 'hourly' ? '不选星期就是每天' : '';
}

export function ScheduleFields({ value, onChange, now }: Editing<Schedule> & { now: number }) {
  return (
    <>
      <Segmented
        label="什么时候"
        options={TYPES}
        value={value.type}
        onChange={(type) => onChange(withType(value, type, now))}
      />
      {value.type === 'weekly' && (
        <DayButtons label="星期几" value={value.days} onChange={(days) => onChange({ ...value, days })} />
      )}
      {'times' in value && (
        <TimeBoxes value={value.times} onChange={(times) => onChange({ ...value, times })} />
      )}
      {value.type === 'hourly' && (
        <>
          <IntervalSelect
            value={value.intervalHours}
            onChange={(intervalHours) => onChange({ ...value, intervalHours })}
          />
          <DayButtons
            label="只在这几天（不选就是每天）"
            value={value.days ?? []}
            onChange={(days) => onChange({ ...value, days })}
          />
        </>
      )}
      {value.type === 'once' && <MomentBox value={value.at} onChange={(at) => onChange({ ...value, at })} />}
      <p className={styles.side}>{summaryOf(value, now)}</p>
    </>
  );
}
