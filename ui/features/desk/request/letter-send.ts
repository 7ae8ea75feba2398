/**
 * Sending a letter from the request page: the recipient check ahead of the
 * composer's own readiness, and what the page says afterwards.
 */
import {
  letterReadiness,
  type LetterComposition,
  type Readiness,
} from '../../../domain/letter-composer';

/** Readiness to send: the recipient first, then the composition. */
export function sendReadiness(composition: LetterComposition, recipient: string): Readiness {
  return letterReadiness(composition, { recipient });
}

export const MISSING_RECIPIENT_ERROR = "Add the recipient's email address to send this letter.";

export interface SendOutcome {
  tone: 'ok' | 'warn' | 'over';
  title: string;
  body: string;
}

/** The notice after `sendLetter` answered. */
export function sentOutcome(
  recipient: string,
  answer: { state?: string | null; detail?: string | null },
): SendOutcome {
  if (answer.state === 'failed') {
    const detail = answer.detail ? ` (${answer.detail})` : '';
    return {
      tone: 'warn',
      title: 'Letter saved, not yet delivered',
      body: `The letter and its record were saved, but sending by email is not set up for your agency yet.${detail}`,
    };
  }
  return {
    tone: 'ok',
    title: 'Letter sent',
    body: `The letter was sent to ${recipient.trim()} and recorded on this request.`,
  };
}

/** The notice when sending failed outright. */
export function sendFailedOutcome(message: string): SendOutcome {
  return { tone: 'over', title: 'We could not send the letter', body: message };
}
