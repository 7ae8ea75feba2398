import type { Tone } from './tones';

export interface ProgressBarProps {
  value?: number | null;
  max?: number;
  tone?: Tone;
  label: string;
  valueText?: string;
}

/** Clamped value and fill percentage; null value means indeterminate. */
export function progressOf(
  value: number | null | undefined,
  max: number,
): { now: number; percent: number } | null {
  if (typeof value !== 'number' || !Number.isFinite(value)) return null;
  const safeMax = max > 0 ? max : 1;
  const now = Math.min(Math.max(value, 0), safeMax);
  return { now, percent: (now / safeMax) * 100 };
}

export function ProgressBar({
  value,
  max = 1,
  tone = 'neutral',
  label,
  valueText,
}: ProgressBarProps) {
  const p = progressOf(value, max);
  return (
    <div
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={max}
      aria-valuenow={p ? p.now : undefined}
      aria-valuetext={valueText}
      className={`progress progress-${tone}${p ? '' : ' is-indeterminate'}`}
    >
      <div className="progress-fill" style={p ? { width: `${p.percent}%` } : undefined} />
    </div>
  );
}
