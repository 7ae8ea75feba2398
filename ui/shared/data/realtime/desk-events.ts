/** The tenant's live desk events, as the desktop controller consumes them. */
import { Amplify } from 'aws-amplify';
import { fetchAuthSession } from 'aws-amplify/auth';
import type { DeskEvent } from '../../../domain/records';
import { model } from '../client';
import { listAll } from '../list-all';
import { subscribeRealtime, type RealtimeOptions } from './appsync-realtime';
import { resilientDeskEvents, type ResilientDeskEventSource } from './resilient-desk-events';

export type DeskEventSource = ResilientDeskEventSource;

export const DESK_EVENT_SUBSCRIPTION = `subscription($filter: ModelSubscriptionDeskEventFilterInput) { onCreateDeskEvent(filter: $filter) { id type occurredAt actor requestId workOrderId fileNodeId appealId deepLink payloadJson } }`;

const DESK_EVENT_FIELDS = [
  'id',
  'type',
  'occurredAt',
  'actor',
  'requestId',
  'workOrderId',
  'fileNodeId',
  'appealId',
  'deepLink',
  'payloadJson',
] as const;

function textOrNull(v: unknown): string | null {
  return typeof v === 'string' && v !== '' ? v : null;
}

/** Converts one `data` payload of the subscription to a desk event, or null. */
export function deskEventOf(data: unknown): DeskEvent | null {
  const item = (data as { onCreateDeskEvent?: unknown } | null)?.onCreateDeskEvent;
  if (typeof item !== 'object' || item === null) return null;
  const r = item as Record<string, unknown>;
  if (typeof r.type !== 'string') return null;
  return {
    id: textOrNull(r.id),
    type: r.type,
    occurredAt: textOrNull(r.occurredAt),
    actor: textOrNull(r.actor),
    requestId: textOrNull(r.requestId),
    workOrderId: textOrNull(r.workOrderId),
    fileNodeId: textOrNull(r.fileNodeId),
    appealId: textOrNull(r.appealId),
    deepLink: textOrNull(r.deepLink),
    payloadJson: r.payloadJson ?? null,
  };
}

/** A source that never delivers (no backend configured). */
export const silentDeskEvents: DeskEventSource = { subscribe: () => () => undefined };

/** The desk events stored after `sinceIso`: what a dropped connection missed. */
async function deskEventsSince(sinceIso: string): Promise<DeskEvent[]> {
  const rows = await listAll((opts) =>
    model('DeskEvent').list({
      ...opts,
      filter: { occurredAt: { gt: sinceIso } },
      selectionSet: DESK_EVENT_FIELDS,
    }),
  );
  return rows.map((row) => deskEventOf({ onCreateDeskEvent: row })).filter((e) => e !== null);
}

/**
 * Desk events over the realtime socket, authorised by the current access
 * token; a dropped socket reconnects and catches up (resilient-desk-events).
 */
export function realtimeDeskEvents(
  socketFactory?: RealtimeOptions['socketFactory'],
): DeskEventSource {
  return resilientDeskEvents({
    catchUp: deskEventsSince,
    connect({ onEvent, onError, onStarted }) {
      const graphqlUrl = Amplify.getConfig().API?.GraphQL?.endpoint;
      if (!graphqlUrl) {
        onError(new Error('no data endpoint configured'));
        return () => undefined;
      }
      return subscribeRealtime({
        graphqlUrl,
        socketFactory,
        query: DESK_EVENT_SUBSCRIPTION,
        auth: async () => {
          const token = (await fetchAuthSession()).tokens?.accessToken?.toString();
          if (!token) throw new Error('not authenticated');
          return { Authorization: token };
        },
        onData: (data) => {
          const event = deskEventOf(data);
          if (event) onEvent(event);
        },
        onError,
        onStarted,
      });
    },
  });
}
