/** Counting requests by deadline light, shared by the desk and the turnover report. */
import type { DeadlineLight } from './deadline-light';

export interface LightTally {
  over: number;
  warn: number;
  ok: number;
}

/** Counts of overdue, due-soon and on-track items; neutral items are not counted. */
export function tallyLights(items: readonly { light: DeadlineLight }[]): LightTally {
  const tally: LightTally = { over: 0, warn: 0, ok: 0 };
  for (const { light } of items) if (light !== 'neutral') tally[light] += 1;
  return tally;
}
