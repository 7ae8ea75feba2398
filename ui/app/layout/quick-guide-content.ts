/** The role-specific quick guides and the per-phase page tips. */
import type { PhaseId } from './phases';
import type { GuideRole } from '../../shared/session/roles';

export interface GuideTip {
  title: string;
  body: string;
}

export interface QuickGuide {
  role: GuideRole;
  heading: string;
  intro: string;
  tips: readonly GuideTip[];
}

const tip = (title: string, body: string): GuideTip => ({ title, body });

const WORK_ASSIGNED = tip(
  'Work your assigned requests',
  'Each card is a request routed to your department. The coloured deadline shows how long you have to respond.',
);
const UPLOAD_IN_PLACE = tip(
  'Upload and respond in place',
  'Attach the records you found and add your notes right on the request. You do not need to leave this screen.',
);
const REDACTION_REMOVES = tip(
  'Redaction removes content',
  'Redactions truly remove the text or image on save. The original is preserved underneath, paired to the redacted copy.',
);
const SUGGESTIONS = tip(
  'Suggestions are yours to accept',
  'AI exemption and PII hints are suggestions only. Your accept or dismiss is the decision that is recorded.',
);

export const QUICK_GUIDES: Readonly<Record<GuideRole, QuickGuide>> = {
  responder: {
    role: 'responder',
    heading: 'Quick guide for department responders',
    intro: 'Everything you need lives on this one screen.',
    tips: [
      WORK_ASSIGNED,
      tip(
        'Watch the deadline light',
        'Green means on track, amber means due soon, red means overdue. Act on red and amber first.',
      ),
      UPLOAD_IN_PLACE,
      tip(
        'Read-only on siblings',
        'You can see what other departments did on the same request, but you only act on your own branch.',
      ),
    ],
  },
  'appeals-officer': {
    role: 'appeals-officer',
    heading: 'Quick guide for appeals officers',
    intro: 'Your appeals queue is your whole workspace.',
    tips: [
      tip(
        'Review each appeal',
        "Open an appeal to see the original request, the determination, and the requester's grounds for appeal.",
      ),
      tip(
        'Mind the appeal clock',
        'The countdown is the statutory window to decide the appeal. The colour warns you as it runs down.',
      ),
      tip(
        'Record your determination',
        'Grant, deny, or partially grant the appeal and write your reasoning. Your decision and rationale are logged.',
      ),
    ],
  },
  rao: {
    role: 'rao',
    heading: 'Quick guide for records access officers',
    intro: 'You log requests, route them, and keep deadlines honest.',
    tips: [
      tip(
        'Log every request',
        'Use "New request" to enter a request from any channel — walk-in, phone, email, or the public portal.',
      ),
      tip(
        'Route to the right department',
        'Send each request to the departments that hold the records. They work their own branch; you keep the overview.',
      ),
      tip(
        'Track the deadline clock',
        'The deadline engine counts business days for you. Green, amber, and red show what needs attention now.',
      ),
      tip(
        'Close the loop',
        'Draft the acknowledgement and determination letters, release cleared records, and the request closes cleanly.',
      ),
    ],
  },
  clerk: {
    role: 'clerk',
    heading: 'Quick guide for intake clerks',
    intro: 'You log every request the day it arrives, so its legal clock starts on the right day.',
    tips: [
      tip(
        'Log every request',
        'Use "New request" to enter a request from any channel — walk-in, phone, email, or mail.',
      ),
      tip(
        'Check the received date',
        'The deadline counts from the day the request arrived, not the day you type it in. Correct the date before you save.',
      ),
      tip(
        'Keep what came in',
        'Attach the letter, e-mail or form to the request so everyone who works on it sees the original.',
      ),
      tip(
        'The records officer takes it from there',
        'Once logged, the records access officer sends the request to the departments that hold the records. Follow it from the dashboard.',
      ),
    ],
  },
  reviewer: {
    role: 'reviewer',
    heading: 'Quick guide for reviewers',
    intro: 'You decide what is released, redacted, or withheld.',
    tips: [
      tip(
        'Review document by document',
        'Open each file to read it, apply redactions, and set a disposition: release, redact, or withhold.',
      ),
      REDACTION_REMOVES,
      SUGGESTIONS,
      tip(
        'Clear before release',
        'Only files you have cleared can go into a release package — nothing reaches a requester before you decide.',
      ),
    ],
  },
  admin: {
    role: 'admin',
    heading: 'Quick guide for administrators',
    intro: 'You set up your agency and keep it running.',
    tips: [
      tip(
        'Invite your team',
        'Add members and give each one a role. Roles decide what each person can see and do.',
      ),
      tip(
        'Configure departments and rules',
        'Set up your departments, intake form, and statutory settings so requests route and count down correctly.',
      ),
      tip(
        'Keep an eye on the whole queue',
        'The dashboard shows every open request and its deadline so nothing slips past a statutory cutoff.',
      ),
      tip(
        'Tune notifications and AI',
        "Set reminder cadence and escalation, and turn optional AI assists on or off per your agency's policy.",
      ),
    ],
  },
  supervisor: {
    role: 'supervisor',
    heading: 'Quick guide for supervisors and auditors',
    intro: 'You have a read-only view across every request and report.',
    tips: [
      tip(
        'Watch the whole queue',
        "Your nav shows the read-only surfaces: every request, its timeline, and the agency's reports. You can look, but you do not act.",
      ),
      tip(
        'Read any request end to end',
        'Open a request to follow its full timeline — routing, responses, redactions, and release — exactly as it happened.',
      ),
      tip(
        'Run the reports',
        'The compliance scorecard and board packet summarise deadline performance and outcomes for oversight and the public record.',
      ),
      tip(
        'Oversight, not action',
        'Intake, routing, response, and release screens are hidden from your nav — those are for the staff who do the work.',
      ),
    ],
  },
};

export const PAGE_TIPS: Readonly<Partial<Record<PhaseId, readonly GuideTip[]>>> = {
  home: [
    tip(
      'Your dashboard at a glance',
      'The home screen shows every open request and its deadline colour so you can spot what needs attention without drilling in.',
    ),
    tip(
      'Choose how you are alerted',
      'Open your account menu at the top right and choose Notification settings to tune how and when you are alerted.',
    ),
  ],
  intake: [
    tip(
      'Log requests from any channel',
      'Use "New request" to enter a request from a walk-in, phone call, email, or the public portal. Every request needs a log entry to start the clock.',
    ),
    tip(
      'Import in bulk',
      'The Import tab lets you load a batch of requests from a spreadsheet or container file — useful when migrating from a prior system.',
    ),
    tip(
      'The clock starts on log',
      'The statutory deadline engine starts counting business days the moment you save a request. Double-check the receipt date before saving.',
    ),
  ],
  route: [
    tip(
      'Triage before routing',
      'The queue shows every unrouted request. Open one to verify the record type, then route it to the department or departments that hold the records.',
    ),
    tip(
      'Campaigns group similar requests',
      'Bulk-route related requests together as a campaign to keep the department workspace tidy and track them as a set.',
    ),
    tip(
      'You keep the overview',
      "Once routed, each department acts on its own branch. You can read every branch but you do not need to act on them — that is the responder's job.",
    ),
  ],
  respond: [
    WORK_ASSIGNED,
    UPLOAD_IN_PLACE,
    tip(
      'Canned responses save time',
      'Save a standard response once and reuse it across similar requests. Edit it per request before sending.',
    ),
  ],
  review: [
    tip(
      'Review document by document',
      'Open each file in the queue to read it, apply redactions, and set a disposition: release, redact, or withhold.',
    ),
    REDACTION_REMOVES,
    SUGGESTIONS,
    tip(
      'Container inbox',
      'PST/MBOX uploads explode into individually reviewable messages and attachments — each gets its own disposition.',
    ),
  ],
  release: [
    tip(
      'Only cleared files can be released',
      'A release package can only reference files you have already reviewed and cleared. Nothing reaches a requester before you decide.',
    ),
    tip(
      'Assemble, then release',
      'Build a release package from cleared files, preview it, then release. The requester receives a link to download the package.',
    ),
    tip(
      'Forensic watermarks apply automatically',
      'Every download is watermarked with the recipient, timestamp, and IP. This happens on every view — no action needed.',
    ),
  ],
  appeals: [
    tip(
      'Review each appeal carefully',
      "Open an appeal to see the original request, the initial determination, and the requester's grounds for appeal.",
    ),
    tip(
      'Mind the appeal clock',
      'The countdown is the statutory window to decide the appeal. The colour warns you as it runs down — act on red first.',
    ),
    tip(
      'Your determination is the record',
      'Grant, deny, or partially grant the appeal and write your reasoning. Your decision and rationale are logged and immutable.',
    ),
  ],
  reports: [
    tip(
      'Board packet summarises outcomes',
      'The board packet rolls up deadline performance and dispositions for the reporting period — ready to export for the public record.',
    ),
    tip(
      'Compliance scorecard shows trends',
      'Track on-time rates, overdue counts, and exemption use over time. Use it to spot patterns before they become problems.',
    ),
  ],
  requests: [
    tip(
      'Find any request',
      'Search or filter the full request log — open, closed, and responded — without leaving this screen.',
    ),
    tip(
      'Request detail is the full timeline',
      'Open a request to follow its complete history: routing, responses, redactions, release, and every statutory clock event.',
    ),
  ],
  admin: [
    tip(
      'Set up departments and routing rules',
      'Add departments, configure the intake form, and set statutory settings so requests route and count down correctly from day one.',
    ),
    tip(
      'Invite your team',
      'Add members and assign roles. Roles decide what each person can see and do — keep them as narrow as the job requires.',
    ),
    tip(
      'Storage and retention',
      'Configure your custody mode and automatic purge schedule under Storage. The custody choice is a locked setting — make it before onboarding.',
    ),
  ],
};
