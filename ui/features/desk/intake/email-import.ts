/**
 * What the intake form takes from a dropped e-mail message: the sender, the
 * request text (subject and body) and, when the Date header parses, the
 * received date and time in the agency's zone.
 */
import { instantToLocal } from '../../../domain/time-zone';
import { decodeEncodedWords } from './encoded-words';
import { parseMailMessage, plainTextBody } from './mail-message';

export interface Sender {
  name?: string;
  email?: string;
}

export interface EmailImport extends Sender {
  requestText: string;
  received?: { date: string; time: string };
}

const ADDRESS = /^[^\s@]+@[^\s@]+$/;

function stripQuotes(name: string): string {
  const m = /^(["'])(.*)\1$/.exec(name);
  return (m ? (m[2] ?? '') : name).trim();
}

/**
 * Name and address of a From value: `Name <address>` gives both, a bare value
 * is the address. An address that is not something@something without spaces
 * is dropped, and so is a name that merely repeats the address.
 */
export function parseSender(value: string): Sender {
  const angled = /^(.*?)\s*<([^<>]*)>\s*$/.exec(value.trim());
  const rawName = angled ? stripQuotes(angled[1] ?? '') : '';
  const rawAddress = (angled ? (angled[2] ?? '') : value).trim();
  const sender: Sender = {};
  if (ADDRESS.test(rawAddress)) sender.email = rawAddress;
  if (rawName !== '' && rawName !== rawAddress) sender.name = rawName;
  return sender;
}

function pad2(n: number): string {
  return String(n).padStart(2, '0');
}

/** The Date header as the received date and `HH:MM` in `zone`, or undefined when it does not parse. */
export function receivedFromDateHeader(
  value: string | undefined,
  zone: string,
): EmailImport['received'] {
  if (!value) return undefined;
  const ms = Date.parse(value);
  if (Number.isNaN(ms)) return undefined;
  try {
    const local = instantToLocal(new Date(ms).toISOString(), zone);
    return {
      date: local.date,
      time: `${pad2(Math.floor(local.minutes / 60))}:${pad2(local.minutes % 60)}`,
    };
  } catch {
    return undefined;
  }
}

/** Everything the form can be filled with from the text of an .eml file. */
export function readEmailImport(text: string, zone: string): EmailImport {
  const message = parseMailMessage(text);
  const from = message.headers.get('from');
  const sender = from === undefined ? {} : parseSender(decodeEncodedWords(from));
  const subject = decodeEncodedWords(message.headers.get('subject') ?? '').trim();
  const body = plainTextBody(message).trim();
  const result: EmailImport = {
    ...sender,
    requestText: [subject, body].filter((t) => t !== '').join('\n'),
  };
  const received = receivedFromDateHeader(message.headers.get('date'), zone);
  if (received) result.received = received;
  return result;
}
