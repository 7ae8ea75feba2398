/** What the campaigns screen says. */
import { countOf, nounFor } from '../../domain/plural';

export const CAMPAIGN_TEXT = {
  lede: 'Near-identical requests that arrived close together — likely the same campaign sent to your agency. These are only suggestions until you confirm them.',
  help: 'How campaigns work',
  loading: 'Looking through recent requests for groups of similar requests…',
  loadFailed: 'We could not load campaigns just now. Please try again in a moment.',
  emptyTitle: 'Quiet desk',
  emptyBody: 'No groups of similar requests in recent intake.',
  pickMain: 'Pick the main request — the one whose response you will reuse — then confirm.',
  pickMainFirst: 'Pick the main request before confirming.',
  confirmed: 'Campaign confirmed.',
  confirmFailed: 'We could not confirm the campaign just now. Please try again.',
  undoTitle: 'Campaign confirmed',
  undone: 'Campaign undone — each request is on its own again.',
  undoPartial:
    'Undo finished, but some requests could not be un-grouped. Use Remove on those rows.',
  removed: 'Request removed from the campaign.',
  removeFailed: 'We could not remove that request just now. Please try again.',
  splitNote:
    'Check the requests to break out into their own. The rest stay grouped; the split-off requests return to individual status (you can re-group them later).',
  splitNone: 'Pick at least one request to split out.',
  splitPartial: 'Some requests could not be split out. Use Remove on those rows.',
  mainStays: 'The main request stays — use Dissolve to un-group everything.',
  dissolved: 'Campaign dissolved — every request is on its own again.',
  dissolvePartial: 'Some requests could not be un-grouped. Use Remove on those rows.',
  sendFailed: 'We could not send the responses just now. Please try again.',
} as const;

export const groupHeading = (n: number) =>
  `${n} near-identical ${nounFor(n, 'request', 'requests')}`;

export const undoText = (n: number) =>
  `Grouped ${countOf(n, 'request', 'requests')}. Confirmed by mistake? Undo puts each request back on its own.`;

export const splitButton = (n: number) => `Split out ${countOf(n, 'request', 'requests')}`;

export const splitDone = (n: number) =>
  `Split ${countOf(n, 'request', 'requests')} out of the campaign.`;

export const respondNote = (n: number) =>
  `One letter goes to each of the ${countOf(n, 'request', 'requests')} in this campaign — addressed to its own requester, with its own request number, and recorded on its own request.`;

export const sentNote = (ok: number, total: number) =>
  `Response sent to ${ok} of ${total} ${nounFor(total, 'request', 'requests')} — each sent and recorded separately.`;

export const sendFailure = (displayId: string, reason: string) =>
  `${displayId} could not be sent. Please try that one again.${reason ? ` (${reason})` : ''}`;

export const ungroupFailure = (displayId: string) =>
  `${displayId} could not be un-grouped. Use Remove on that row.`;

export const progressText = (done: number, total: number) =>
  `Sending… ${done} of ${countOf(total, 'letter', 'letters')} done`;

export const resumeText = (done: number, total: number) =>
  `Answering this campaign stopped after ${done} of ${countOf(total, 'request', 'requests')}. Resume to send the rest; those already answered are not sent again.`;

/** Texts longer than this, after trimming, fold behind "Show full text". */
export const FOLD_AT = 80;
