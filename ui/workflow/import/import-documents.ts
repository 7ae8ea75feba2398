/**
 * The documents that send many import rows in one call: one root field per row, each one its
 * own operation (and transaction) on the server, so a refused row leaves the others standing.
 * Every value travels as a variable; nothing from the spreadsheet is spliced into the text.
 */
import type { ImportValue } from './request-import';

/** The most root fields the server takes in one document. */
export const ROWS_PER_CALL = 20;

export interface Document {
  query: string;
  variables: Record<string, unknown>;
}

/** The answer of a document: its data and each error with the root field it belongs to. */
export interface DocumentAnswer {
  data: Record<string, unknown>;
  errors: readonly { message: string; field: string | null }[];
}

/**
 * The answer of a hand-sent document as the data library hands it over: resolved, or rejected
 * with the same envelope when any field failed.
 */
export function readDocumentAnswer(raw: unknown): DocumentAnswer {
  const envelope = typeof raw === 'object' && raw !== null ? (raw as Record<string, unknown>) : {};
  const data =
    typeof envelope.data === 'object' && envelope.data !== null
      ? (envelope.data as Record<string, unknown>)
      : {};
  const errors = Array.isArray(envelope.errors) ? (envelope.errors as unknown[]) : [];
  return {
    data,
    errors: errors.map((e) => {
      const error = typeof e === 'object' && e !== null ? (e as Record<string, unknown>) : {};
      const path = Array.isArray(error.path) ? (error.path as unknown[]) : [];
      return {
        message: typeof error.message === 'string' ? error.message : '',
        field: typeof path[0] === 'string' ? path[0] : null,
      };
    }),
  };
}

/** Numbers for `years.length` rows, one counter step per row, in order (`a<i>` answers row i). */
export function allocateDocument(years: readonly string[]): Document {
  const variables: Record<string, unknown> = {};
  const declared: string[] = [];
  const fields: string[] = [];
  years.forEach((year, i) => {
    declared.push(`$y${i}: String!`);
    variables[`y${i}`] = year;
    fields.push(`a${i}: allocateDisplayId(year: $y${i})`);
  });
  return { query: `mutation (${declared.join(', ')}) { ${fields.join(' ')} }`, variables };
}

const SUBMIT_ARGS = [
  ['displayId', 'String'],
  ['status', 'String'],
  ['requesterName', 'String!'],
  ['requesterEmail', 'String'],
  ['requesterType', 'String'],
  ['channel', 'String'],
  ['sourceText', 'String'],
  ['arrivalAt', 'AWSDateTime'],
  ['clockEventsJson', 'AWSJSON'],
  ['appealed', 'Boolean'],
] as const;

export type SubmitArgs = Record<(typeof SUBMIT_ARGS)[number][0], unknown>;

/** One `submitRequest` per row (`r<i>` answers row i). */
export function submitDocument(rows: readonly SubmitArgs[]): Document {
  const variables: Record<string, unknown> = {};
  const declared: string[] = [];
  const fields: string[] = [];
  rows.forEach((row, i) => {
    const args: string[] = [];
    for (const [name, type] of SUBMIT_ARGS) {
      const variable = `${name}${i}`;
      declared.push(`$${variable}: ${type}`);
      variables[variable] = row[name] ?? null;
      args.push(`${name}: $${variable}`);
    }
    fields.push(`r${i}: submitRequest(${args.join(', ')}) { id }`);
  });
  return { query: `mutation (${declared.join(', ')}) { ${fields.join(' ')} }`, variables };
}

/** Per row, null when its field `<prefix><i>` answered, else its error (or `fallback`). */
export function rowErrors(
  answer: DocumentAnswer,
  prefix: string,
  count: number,
  fallback: string,
): (string | null)[] {
  return Array.from({ length: count }, (_, i) => {
    const key = `${prefix}${i}`;
    const error = answer.errors.find((e) => e.field === key);
    if (error) return error.message || fallback;
    const value = answer.data[key];
    return value === null || value === undefined ? fallback : null;
  });
}

export function submitArgs(value: ImportValue, displayId: string, arrivalAt: string): SubmitArgs {
  return {
    displayId,
    status: 'intake',
    requesterName: value.requesterName,
    requesterEmail: value.requesterEmail,
    requesterType: value.requesterType,
    channel: value.channel,
    sourceText: value.sourceText,
    arrivalAt,
    clockEventsJson: '[]',
    appealed: false,
  };
}
