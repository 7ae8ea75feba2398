import type { ReactNode } from 'react';
import { STATE_WORDS, type DeadlineState } from './tones';

export interface DeadlineInstrumentProps {
  state: DeadlineState;
  bigValue: ReactNode;
  label?: string;
  /** Replaces the state's own word, for a deadline that no longer runs ("Met"). */
  word?: string;
  unit?: string;
  dueDate?: ReactNode;
  cite?: ReactNode;
  compact?: boolean;
}

export function DeadlineInstrument({
  state,
  bigValue,
  label = 'Deadline',
  word,
  unit,
  dueDate,
  cite,
  compact,
}: DeadlineInstrumentProps) {
  return (
    <div
      className={`instrument instrument-${state}${compact ? ' instrument-compact' : ''}`}
      data-state={state}
    >
      <div className="instrument-label mono">
        {label} · {word ?? STATE_WORDS[state]}
      </div>
      <div className="instrument-value">
        {bigValue}
        {unit ? <span className="instrument-unit"> {unit}</span> : null}
      </div>
      {dueDate ? <div className="instrument-due">{dueDate}</div> : null}
      {cite ? <div className="instrument-cite">{cite}</div> : null}
    </div>
  );
}

export interface PillProps {
  state: string;
  label: ReactNode;
  size?: 'sm' | 'default';
}

export function Pill({ state, label, size = 'default' }: PillProps) {
  return (
    <span className={`pill pill-${state}${size === 'sm' ? ' pill-sm' : ''}`} data-state={state}>
      {label}
    </span>
  );
}
