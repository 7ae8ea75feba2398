/** The visual state vocabulary: deadline lights plus notices. */
export type Tone = 'ok' | 'warn' | 'over' | 'info' | 'neutral';
export type DeadlineState = 'ok' | 'warn' | 'over';

export const STATE_WORDS: Readonly<Record<DeadlineState, string>> = {
  ok: 'On track',
  warn: 'Due soon',
  over: 'Overdue',
};
